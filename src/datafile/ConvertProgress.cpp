/*
 * Runs a modeless progress window over one or more files: Begin names the file and empties the
 * bar, and KeepGoing moves the bar and pumps messages, which lets Stop set m_stopped. Begin does
 * not clear that flag, so one Stop holds for later files too.
 */
#include "datafile/ConvertProgress.h"

#include <algorithm>

#include "datafile/DataFileTable.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

using namespace DataFileTexts;

CConvertProgress::CConvertProgress() : Dialog(0, kConvertCaption, 220, 64) {
    AddStatic("", kIdcConvertFile);
    AddControl("", kIdcConvertBar, ControlKind::Progress);
    AddButton(kConvertStop, IDCANCEL);
}

CConvertProgress::~CConvertProgress() { Close(); }

void CConvertProgress::Close() {
    if (m_shown) CurrentUi().CloseModeless(*this);
    m_shown = false;
}

void CConvertProgress::Begin(const std::string& fileName, size_t lines) {
    m_lines = std::max<size_t>(lines, 1);
    SetDlgItemText(kIdcConvertFile, fileName);
    ControlState& bar = Ctl(kIdcConvertBar);
    bar.progressMin = 0;
    bar.progressMax = kConvertBarSteps;
    Dialog::SetProgress(kIdcConvertBar, 0);
    if (!m_shown) {
        m_shown = true;
        CurrentUi().ShowModeless(*this);
    }
}

bool CConvertProgress::KeepGoing(size_t done) {
    // Clamping keeps the bar within its end, and Begin's minimum of 1 prevents a division by zero.
    const size_t step = std::min(done, m_lines) * size_t(kConvertBarSteps) / m_lines;
    Dialog::SetProgress(kIdcConvertBar, int(step));
    PumpMessages();  // repaints, and takes Stop or Esc
    return !m_stopped;
}
