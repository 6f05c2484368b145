/*
 * Turns the self test's measured values into the report text and shows it. OnInitDialog calls
 * WriteReport, which writes the identity lines and hands over to BuildReport; that runs one of two
 * layouts and then adds the verdict. The layouts share m_bAnalogOk, which their checks clear and
 * nothing here raises, so the verdict line has to come after them and a reused object needs the
 * flag set to 1 first.
 */
#include "control/Selftest.h"

#include <cmath>

#include "control/ControlTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace ControlText;

namespace {
constexpr float kOffsetLimit = 0.01f;
// Indexed from 0 for 1e-1 A/V, so an error of 5 % passes at 1e-1 but fails at 1e-4.
constexpr float kSensLimit[6] = {10, 4, 2, 2, 4, 10};  // % at 1e-1..1e-6 A/V
constexpr float kGainLimit = 3;
float Percent(float ratio) { return (ratio - 1) * 100; }
}  // namespace

CSelftest::CSelftest() : Dialog(kIdd, kSelftestCaption, 260, 220)
{
    AddMultiLine(kIdReport, &m_strReport, 1, true);
    AddButton("OK", IDOK);
    AddButton("&Help", kIdHelp);
}

bool CSelftest::OnInitDialog()
{
    // The text is written before the base class initialises the dialog, because the report control
    // is bound to m_strReport. It also settles m_bAnalogOk, which picks the beeps below.
    WriteReport();
    Dialog::OnInitDialog();
    if (m_bDigitalOk && m_bAnalogOk) {
        MessageBeep(MB_OK);
    } else {
        MessageBeep(MB_OK);
        ::Sleep(200);
        MessageBeep(MB_OK);
    }
    return true;
}

void CSelftest::OnCommand(int id)
{
    if (id == kIdHelp) CurrentUi().ShowHelp("", kIdd);
}

void CSelftest::Line(const std::string& text)
{
    m_szLine = text;
    AppendLine();
}

void CSelftest::AppendLine()
{
    m_strReport += m_szLine;
    m_strReport += "\r\n";
}

void CSelftest::WriteReport()
{
    m_strReport.clear();
    Line(kDigitalResults);
    Line(Format(kRomVersion, double(m_fRomVersion) / 100));
    // A month outside 1 to 12 gives an empty name, which keeps the table index in bounds; the date
    // then shows day and year.
    std::string month = m_iRomMonth >= 1 && m_iRomMonth <= 12 ? kMonths[m_iRomMonth - 1] : "";
    Line(Format(kRomDate, m_iRomDay, (month + std::to_string(m_iRomYear)).c_str()));
    Blank();
    BuildReport();
}

void CSelftest::BuildReport()
{
    if (m_bDetailed) DetailedLayout();
    else BriefLayout();
    Line(m_bAnalogOk ? kAnalogOk : kAnalogError);
}

void CSelftest::BriefLayout()
{
    // A value is listed only when it fails; the limit itself passes.
    auto fails = [this](float value, float limit) {
        // Written as a negated <= so that a NaN, for which comparisons are false, counts as a
        // failure.
        bool bad = !(std::fabs(value) <= limit);
        if (bad) m_bAnalogOk = 0;
        return bad;
    };
    Line(fails(m_fEOffset, kOffsetLimit) ? Format(kEOffset, double(m_fEOffset)) : kEOffsetOk);
    Blank();
    for (int channel = 0; channel < (m_bHasChannel2 ? 2 : 1); ++channel) {
        bool any = false;
        // The second channel's index r stands for 10^-(r+1) A/V.
        for (int r = 1; r <= 6; ++r) {
            // Slot 0 is unused: channel 1 fills 1 to 6 and channel 2 fills 7 to 12.
            float v = m_fOffset[6 * channel + r];
            if (!fails(v, kOffsetLimit)) continue;
            any = true;
            Line(Format(channel ? kI2Offset : kI1Offset, r + channel, double(v)));
        }
        if (!any) Line(channel ? kI2OffsetOk : kI1OffsetOk);
        Blank();
    }
    bool any = false;
    for (int k = 1; k <= 6; ++k) {
        float p = Percent(m_fSens[k - 1]);
        if (!fails(p, kSensLimit[k - 1])) continue;
        any = true;
        Line(Format(kSensError, k, double(p), "%"));
    }
    if (!any) Line(kSensOk);
    Blank();
    for (int path = 0; path < 2; ++path) {
        const float* ratios = path ? m_fEGain : m_fGain;
        any = false;
        for (int s = 0; s < 3; ++s) {
            float p = Percent(ratios[s]);
            if (!fails(p, kGainLimit)) continue;
            any = true;
            Line(Format(path ? kEGainError[s] : kGainError[s], double(p), "%"));
        }
        if (!any) Line(path ? kEGainOk : kGainOk);
        Blank();
    }
    GalvanostatLines();
}

void CSelftest::DetailedLayout()
{
    // Every value is listed; here the limit itself fails.
    auto status = [this](float value, float limit) -> const char* {
        // A NaN is not less than the limit either, so it is marked out of range.
        if (std::fabs(value) < limit) return "";
        m_bAnalogOk = 0;
        return kOutOfRange;
    };
    Line(Format(kDetailEOffset, double(m_fEOffset), status(m_fEOffset, kOffsetLimit)));
    Blank();
    for (int channel = 0; channel < (m_bHasChannel2 ? 2 : 1); ++channel) {
        Line(channel ? kDetailCh2 : kDetailCh1);
        for (int r = 1; r <= 6; ++r) {
            float v = m_fOffset[6 * channel + r];
            Line(Format(channel ? kDetailI2 : kDetailI1, r + channel, double(v), status(v, kOffsetLimit)));
        }
        Blank();
    }
    Line(kDetailSens);
    for (int k = 1; k <= 6; ++k) {
        float p = Percent(m_fSens[k - 1]);
        // Called for its effect on m_bAnalogOk; the returned mark is not printed on sensitivity
        // lines.
        status(p, kSensLimit[k - 1]);
        Line(Format(kSensError, k, double(p), "%"));
    }
    Blank();
    for (int path = 0; path < 2; ++path) {
        const float* ratios = path ? m_fEGain : m_fGain;
        Line(path ? kDetailEGain : kDetailGain);
        for (int s = 0; s < 3; ++s) {
            float p = Percent(ratios[s]);
            const char* st = status(p, kGainLimit);
            Line(Format(path ? kDetailEGainLine[s] : kDetailGainLine[s], double(p), "%", st));
        }
        Blank();
    }
    GalvanostatLines();
}

void CSelftest::GalvanostatLines()
{
    if (!m_bHasGalvanostat) return;
    float r = std::fabs(m_fGalvReading) / 2;
    // Passes readings of either sign with a magnitude from about 1.8 to 2.2; a NaN fails through
    // the negation.
    if (!(r >= 0.9f && r <= 1.1f)) {
        m_bAnalogOk = 0;
        Line(Format(kGalvError, double(m_fGalvReading)));
    } else {
        Line(kGalvOk);
    }
    Blank();
}
