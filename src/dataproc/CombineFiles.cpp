// Time Dependence's lower group: a numbered series of time-based files joined into one.
#include <unistd.h>

#include <cmath>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/FileStamp.h"
#include "dataproc/ReportDialogs.h"
#include "datafile/DataFile.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

using namespace AnalysisText;
using namespace ReportText;

namespace {

bool Readable(const std::string& path) { return Locations::FileExists(path) && access(path.c_str(), R_OK) == 0; }

// Seconds per point of a time-based file; 0 when the file is not one (or its timing is
// unusable).
float TimePerPoint(const EcParamBlock& p) {
    float dt = 0;
    switch (p.TechniqueId) {
    // A sweep advances in potential, so its interval is divided by the scan rate to get time:
    // 0.001 V at 0.1 V/s is 0.01 s per point.
    case TechniqueId::Cv: case TechniqueId::Lsv: dt = p.SampleInterval / p.ScanRate; break;
    case TechniqueId::AmperometricIt: case TechniqueId::Cp: case TechniqueId::MultiStep:
    case TechniqueId::MultiCurrentStep: dt = p.SampleInterval; break;
    default: return 0;
    }
    // A scan rate of zero gives infinity or NaN, and both end here as 0, the same answer as for a
    // technique that is not time based.
    return std::isfinite(dt) && dt > 0 ? dt : 0;
}

std::string NumberedName(const std::string& base, int i) { return base + std::to_string(i) + ".bin"; }

}  // namespace

// Removes the extension from the last path component only: "/a/run.bin" becomes "/a/run", while
// "/a.b/run" stays whole because its dot belongs to a folder.
std::string CombineBaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A dot that starts the name (".run") is part of it, not an extension.
    if (dot == std::string::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

void CTimeDep::OnFolderBrowse() {
    UpdateData(true);  // a bad field does not stop the choice
    FileChoice choice;
    choice.filters = kBinFilter;
    choice.initialPath = m_strInitialDir;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    m_strBaseName = CombineBaseName(answer.paths.front());
    const size_t slash = m_strBaseName.find_last_of('/');
    // A slash at position 0 would leave an empty folder, so the earlier folder is kept for files
    // directly under the root.
    if (slash != std::string::npos && slash > 0) m_strInitialDir = m_strBaseName.substr(0, slash);
    UpdateData(false);
}

// Runs in three steps: check that enough numbered files exist, gather times and values from them
// in number order, then write the result through the record of the last file read. Nothing is
// written until the gathering is over.
void CTimeDep::OnCombine() {
    if (!UpdateData(true)) return;
    m_strBaseName = CombineBaseName(m_strBaseName);
    SetDlgItemText(kIdBaseName, m_strBaseName);
    if (m_strBaseName.empty()) {
        MessageBeep(0);
        ShowMessage(kNoBaseName, kErrorBang, MB_OK | MB_ICONWARNING);
        return;
    }
    int found = 0;
    // Counting stops at the fourth readable file, since four are enough to go on.
    for (int i = 0; i <= m_nCombineFiles && found <= 3; ++i)
        if (Readable(NumberedName(m_strBaseName, i))) ++found;
    if (found <= 3) {
        ShowError(5);
        return;
    }

    CurrentUi().SetCursor(CursorKind::Wait);
    // Puts the arrow back on every way out of the function, including the early returns inside the
    // loop.
    struct ArrowOnExit {
        ~ArrowOnExit() { CurrentUi().SetCursor(CursorKind::Arrow); }
    } arrow;
    std::vector<float> times, values;
    times.reserve(kCombineCapacity), values.reserve(kCombineCapacity);
    CDataFile record;
    int64_t referenceStamp = 0;
    int referenceDate[6] = {};
    float dt = 1e-6f;
    int lastTechnique = -1;
    for (int i = 1; i <= m_nCombineFiles; ++i) {
        const std::string name = NumberedName(m_strBaseName, i);
        // Gaps in the numbering are allowed: a missing or unreadable file is passed over. A file
        // that opens but cannot be read, or is not time based, ends the whole command.
        if (!Readable(name)) continue;
        CDataFile file;
        file.m_bLoading = 1;
        if (!file.m_file.Open(name, DataFileHandle::kRead)) continue;
        if (!file.SerializeBin()) return;  // the reader has shown its message
        const EcParamBlock& p = file.m_data;
        dt = TimePerPoint(p);
        if (dt == 0) {
            ShowError(6);
            return;
        }
        lastTechnique = p.TechniqueId;
        // The header's count is limited to the values really stored, so the loops below cannot
        // read past the array.
        const int n = int(std::min<size_t>({size_t(std::max(p.PointCount, 0)), file.StoredY()}));
        const DataSetTime date = DataSetTimeOf(p);
        const int64_t stamp = FileStamp(date[0], date[1], date[2], date[3], date[4], date[5]);
        // The move empties file, and p refers into it, so the technique, count and date are taken
        // before this line and the values are read from record after it.
        record = std::move(file);  // the output keeps the last file's other parameters
        if (n == 0) continue;      // an empty file has no time and no mean
        // The first file with points sets time zero, and its date becomes the date of the joined
        // file.
        if (times.empty()) {
            referenceStamp = stamp;
            std::copy(date.begin(), date.end(), referenceDate);
        }
        // Subtracting as integers first keeps the difference exact; a large stamp turned into
        // float on its own would lose its last digits.
        const float t = float(stamp - referenceStamp);
        const float* y = record.m_rawY.data();
        if (m_bOnePointPerFile) {
            float sum = 0;
            for (int k = 0; k < n; ++k) sum += y[k];
            times.push_back(t), values.push_back(sum / float(n));
            // Reaching the limit ends the gathering but not the command: the points collected so
            // far are still written.
            if (times.size() > size_t(kCombineCapacity - 2)) {
                ShowError(4);
                break;
            }
        } else {
            // A file that does not fit is left out whole, never cut in the middle. What was
            // gathered before it is still written.
            if (times.size() + size_t(n) > size_t(kCombineCapacity)) {
                ShowError(4);
                break;
            }
            // Every point is placed at its file's start plus its own offset: a start of 60 with dt
            // = 0.1 gives 60, 60.1, 60.2 and so on, so the pauses between files stay visible.
            for (int k = 0; k < n; ++k) times.push_back(t + float(k) * dt), values.push_back(y[k]);
        }
    }
    if (times.empty()) {
        ShowError(5);
        return;
    }

    // The output name has no number after the base.
    const std::string output = m_strBaseName + ".bin";
    if (Locations::FileExists(output)) {
        MessageBeep(0);
        if (ShowMessage(kFileExists, kSaveAs, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    }
    EcParamBlock& p = record.m_data;
    // The joined X axis is time, so sweeps are relabelled as a current-time record and their
    // potential step is replaced by seconds per point.
    if (lastTechnique == TechniqueId::Cv || lastTechnique == TechniqueId::Lsv) {
        p.TechniqueId = TechniqueId::AmperometricIt;
        p.SampleInterval = dt;
    }
    // One signal of `count` points: nothing of the last file's further arrays is carried.
    Disp::SecondChannel(p) = 0, Disp::AuxSignalRecording(p) = 0, Disp::QcmFlag(p) = 0;
    Disp::SpectrumDisplay(p) = 0;
    p.DateTime1 = referenceDate[0], p.DateTime2 = referenceDate[1], p.DateTime3 = referenceDate[2];
    p.DateTime4 = referenceDate[3], p.DateTime5 = referenceDate[4], p.DateTime6 = referenceDate[5];
    p.PointCount = int(times.size());
    Disp::FirstShownPoint(p) = 0, Disp::ShownEnd(p) = p.PointCount;
    // Must come before the moves below, which empty times and values.
    Disp::RunDuration(p) = times.back();
    record.m_rawX = std::move(times);
    record.m_rawY = std::move(values);
    record.m_rawAux.clear();
    // The times jump between files, so no single interval could rebuild them and the X array has
    // to go with the data.
    record.m_bStoreX = 1;
    record.m_bLoading = 0;
    // Closing counts as part of the write: a failure at any of the three steps abandons the output
    // and shows the message.
    if (!record.m_file.Open(output, DataFileHandle::kWrite) || !record.SerializeBin() || !record.m_file.Close()) {
        record.m_file.Abort();
        ShowMessage(kCannotWrite, kError, MB_OK);
    }
}
