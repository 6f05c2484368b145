/*
 * Checks settings held in globals and in a document's fields against allowed ranges, and puts a
 * default in place of whatever falls outside. Two tables, rebuilt on request from the current
 * addresses, tie each integer or float to its name, range and default; colours, font sizes, fonts
 * and the line frequency have checks of their own. Repairing and storing floats go through the
 * same range test, so a stored value is one the next repair leaves alone. Names of replaced
 * settings can then be handed to a pending list, which collects them until the notice is taken,
 * and taking it empties the list.
 */
#include "app/ConfigRepair.h"

#include <cmath>

#include "app/AppTexts.h"
#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"

namespace {

// One setting (or a run of them) with its allowed range and default.
struct IntRule {
    // The name is what the user reads in the repair message, not a key: several rows may share
    // one, and the message then lists it once.
    const char* name;
    // Points at the live setting, so a repair through it takes effect at once. It may be null when
    // the document supplies no such field; code walking the table has to test for that.
    int* p;
    // Number of consecutive ints starting at p that share this range and default. It must not
    // exceed the real array, since the repair loop writes through it.
    int count;
    // Both limits are inclusive. The default has to lie within them, or the repair would replace
    // and report the same setting on every pass.
    int min, max, def;
};
// Same layout as IntRule, with a separate type so that float limits are compared as floats.
struct FloatRule {
    const char* name;
    float* p;
    int count;
    float min, max, def;
};

// Defaults for the 0/1 switches, so a row shows at a glance which state a damaged switch falls
// back to.
constexpr int kOff = 0, kOn = 1;
// Stands for "no practical limit" yet is well below the largest float (about 3.4e38), so a finite
// but absurd value such as 1e35 is still replaced.
constexpr float kBig = 1e30f;

// The row order is the order in which names reach the message. A new row needs its count to match
// the array behind the pointer, as with the 64 multiplexer channels or the 10 curve sizes.
std::vector<IntRule> IntRules(const ConfigDocFields& d) {
    // clang-format off
    return {
        {"Printer Baseline",              &GraphPrefs().printBaseline, 1, 0, 1, kOn},
        {"Printer Header",                &GraphPrefs().printHeader, 1, 0, 1, kOn},
        {"Printer Axis",                  &GraphPrefs().printAxis, 1, 0, 1, kOn},
        {"Printer Param",                 &GraphPrefs().printParams, 1, 0, 1, kOn},
        {"Printer Result",                &GraphPrefs().printResult, 1, 0, 1, kOn},
        {"Screen Axis",                   &GraphPrefs().showAxis, 1, 0, 1, kOn},
        {"Screen Baseline",               &GraphPrefs().showBaseline, 1, 0, 1, kOn},
        {"Screen Header",                 &GraphPrefs().showHeader, 1, 0, 1, kOn},
        {"Screen Param",                  &GraphPrefs().showParams, 1, 0, 1, kOn},
        {"Screen Result",                 &GraphPrefs().showResult, 1, 0, 1, kOn},
        {"Text Memo",                     &g_bTextMemo, 1, 0, 1, kOn},
        {"Text Parameters",               &g_bTextParameters, 1, 0, 1, kOn},
        {"Text Results",                  &g_bTextResults, 1, 0, 1, kOn},
        {"Text Numeric Data",             &g_bTextNumericData, 1, 0, 1, kOn},
        {"Text Nanoscope Header",         &g_bTextNanoscopeHeader, 1, 0, 1, kOff},
        {"Text DigiSim Format",           &g_bTextDigiSimFormat, 1, 0, 1, kOff},
        {"Text Excel 3D Format",          &g_bTextExcel3D, 1, 0, 1, kOff},
        {"Text 3 column impedance data",  &g_bTextImpedance3Col, 1, 0, 1, kOff},
        {"Text Charge",                   &g_bTextCharge, 1, 0, 1, kOff},
        {"Text Time",                     &g_bTextTime, 1, 0, 1, kOff},
        {"Text Mott-Shottky",             &g_bTextMottSchottky, 1, 0, 1, kOff},
        {"current polarity",              &g_bCathodicPositive, 1, 0, 1, kOn},
        {"potential axis",                &g_bPotentialAxisLeft, 1, 0, 1, kOn},
        {"current axis",                  &g_bCurrentAxisUp, 1, 0, 1, kOn},
        {"Present Data Override Warning", &g_bOverrideWarning, 1, 0, 1, kOff},
        {"Save retrieve data during run", &g_bSaveRetrieve, 1, 0, 1, kOff},
        {"Save Text File As Well",        &g_bSaveTextToo, 1, 0, 1, kOff},
        {"X Grid",                        &GraphPrefs().xGrid, 1, 0, 1, kOn},
        {"Y Grid",                        &GraphPrefs().yGrid, 1, 0, 1, kOn},
        {"report peak area",              &g_bReportPeakArea, 1, 0, 1, kOn},
        {"report peak potential",         &g_bReportPeakPotential, 1, 0, 1, kOn},
        {"report half peak potential",    &g_bReportHalfPeakPotential, 1, 0, 1, kOff},
        {"report peak current",           &g_bReportPeakCurrent, 1, 0, 1, kOn},
        {"Cursor Lock",                   &GraphPrefs().cursorLock, 1, 0, 1, kOff},
        {"Smooth After Run",              &g_bSmoothAfterRun, 1, 0, 1, kOff},
        {"probe return to origin",        &g_bReturnToOrigin, 1, 0, 1, kOn},
        {"probe option",                  &g_bProbeOption, 1, 0, 1, kOn},
        {"Rotate during Deposition Time", &g_bRotateDeposition, 1, 0, 1, kOn},
        {"Rotate during Quiet Time",      &g_bRotateQuiet, 1, 0, 1, kOff},
        {"Rotate during Run",             &g_bRotateRun, 1, 0, 1, kOff},
        {"Rotate between Run",            &g_bRotateBetweenRuns, 1, 0, 1, kOff},
        {"E vs Reference Electrode",      &GraphPrefs().eVsReference, 1, 0, 1, kOff},
        {"Purge Between Run",             &g_bPurgeBetweenRuns, 1, 0, 1, kOff},
        {"Stir Between Run",              &g_bStirBetweenRuns, 1, 0, 1, kOff},
        {"Stir and Purge Simultaneously", &g_bStirPurgeTogether, 1, 0, 1, kOff},
        {"Control Level of Stir Line",    &g_nStirLineLevel, 1, 0, 1, kOn},
        {"concentration profile display", d.m_bSimShowProfile, 1, 0, 1, kOn},
        {"equilibrium concentration",     d.m_bSimEquilibrium, 1, 0, 1, kOff},
        {"dimensionless current",         d.m_bSimDimensionless, 1, 0, 1, kOff},
        {"Check Connection Before Run",   &g_bCheckConnection, 1, 0, 1, kOff},
        {"External Trigger Run",          &g_bExternalTrigger, 1, 0, 1, kOff},
        {"Cell On Between Runs",          &g_bCellOnBetweenRuns, 1, 0, 1, kOff},
        {"Return to Init E after Run",    &g_bReturnToInitE, 1, 0, 1, kOn},
        {"multiplexer channels",          g_bMuxChannel, 64, 0, 1, kOff},
        {"Fan On during Run",             &g_bFanOnDuringRun, 1, 0, 1, kOn},
        {"Fan On between Runs",           &g_bFanOnBetweenRuns, 1, 0, 1, kOn},
        {"Segment Separator",             &g_bTextSegmentSeparator, 1, 0, 1, kOff},
        {"Check Com port while idling",   &g_bCheckComIdle, 1, 0, 1, kOff},
        {"CP for Battery Test",           &g_bTextBatteryCP, 1, 0, 1, kOff},
        {"Charge Reset Every Segment",    &g_bTextChargeResetPerSegment, 1, 0, 1, kOff},
        {"CV Selected Segments",          &g_bTextCvSelectedSegments, 1, 0, 1, kOff},
        {"Auto data save after run",      &g_bAutoSave, 1, 0, 1, kOff},
        {"X axis label expression",       &g_nXLabelStyle, 1, 0, 1, 0},
        {"Y axis label expression",       &g_nYLabelStyle, 1, 0, 1, 0},
        {"COM port",                      &g_nComPort, 1, 1, 12, 1},
        {"data length",                   &g_nDataLengthSetting, 1, 0, 7, 1},
        {"X Y Separator",                 &g_nTextSeparator, 1, 0, 3, 0},
        {"Number of Significant Figures", &g_nTextSigFigures, 1, 3, 10, 4},
        {"Data Point Interval",           &g_nTextPointInterval, 1, 1, 10000, 1},
        {"curve legends",                 g_nCurveLegend, 10, 0, 14, 0},
        {"curve sizes",                   g_nCurveSize, 10, 1, 32, 1},
        {"grid style",                    &g_nGridStyle, 1, 0, 5, 0},
        {"axis thickness",                &g_nAxisThickness, 1, 1, 10, 1},
        {"inserted text size",            &g_nInsertTextSize, 1, 1, 200, 6},
        {"Y axis Title Rotation on Printer", &g_nYTitleRotation, 1, 0, 1, 1},
        {"mechanism",                     d.m_nCvSimMode, 1, 0, 1000, 1},
        {"system under study",            d.m_nSimSystem, 1, 0, 1000, 0},
        {"mechanism counts",              d.m_nSimMechCount1, 1, 0, 1000, 2},
        {"mechanism counts",              d.m_nSimMechCount2, 1, 0, 14, 1},
        {"Scales during Run",             &g_nScalesDuringRun, 1, 1, 3, 1},
        {"Color Bar",                     &g_nColorBar, 1, 0, 5, 1},
        {"Current Display during Quiet Time", &g_nQuietCurrentDisplay, 1, 0, 2, 0},
        {"Fast link speed",               &g_iBaud, 1, 0, 1, 0},
        {"WE Static Discharge Protection", &g_nStaticDischargeMode, 1, 0, 1, 0},
        {"trigger before or after quiet time", &g_nTriggerPoint, 1, 0, 1, 1},
        {"Windows language",              &g_nWindowsLanguage, 1, 0, 1, 0},
        {"Compare with previous point",   &g_nTextCompareLimit, 1, 0, 500, 0},
        {"selected segments",             &g_nTextSegmentFrom, 1, 1, 1000000, 1},
        {"selected segments",             &g_nTextSegmentTo, 1, 1, 1000000, 1},
    };
    // clang-format on
}

// The addresses lead into the document's own fields and its parameter block, so the table is good
// only while those live.
std::vector<FloatRule> FloatRules(const ConfigDocFields& d) {
    // The block is dereferenced without a test: unlike the single field pointers, m_setup must not
    // be null. A minimum of 1e-30 in the rows below keeps out zero and negative values where zero
    // is not allowed, while resistance and capacitance may be 0.
    EcParamBlock& s = *d.m_setup;
    // clang-format off
    return {
        {"X Scale",                       &GraphPrefs().xScale, 1, 0.1f, 1, 1},
        {"Y Scale",                       &GraphPrefs().yScale, 1, 0.1f, 1, 1},
        {"simulation temperature",        d.m_fSimTemperature, 1, -273.15f, 10000, 25},
        {"electrode area",                &Disp::ElectrodeArea(s), 1, 1e-30f, kBig, 1},
        {"simulation resistance",         d.m_fSimResistance, 1, 0, kBig, 0},
        {"simulation capacitance",        d.m_fSimCapacitance, 1, 0, kBig, 1},
        {"time base",                     &Disp::QcmF0(s), 1, 1e-30f, kBig, 8e6f},
        {"plot value",                    &Disp::Intensity(s), 1, -kBig, kBig, 1},
        {"impedance check",               &g_fImpCheckRef1, 1, -kBig, kBig, 0},
        {"impedance check",               &g_fImpCheckRef2, 1, -kBig, kBig, 0},
        {"impedance check",               &g_fImpCheckResult1, 1, -kBig, kBig, 0},
        {"impedance check",               &g_fImpCheckResult2, 1, -kBig, kBig, 0},
        {"simulation tables",             d.m_fSimTableA, 14, -kBig, kBig, 0},
        {"simulation tables",             d.m_fSimTableB, 14, -kBig, kBig, 0},
        {"simulation tables",             d.m_fSimTableC, 14, -kBig, kBig, 0.5f},
        {"simulation tables",             d.m_fSimTableD, 10, -kBig, kBig, 0},
        {"simulation tables",             d.m_fSimTableE, 10, -kBig, kBig, 1e-5f},
    };
    // clang-format on
}

// A COLORREF holds 0x00BBGGRR, so a valid plain colour has nothing in its top byte. The colour
// checks test that byte alone, because any mix of the lower three is a colour.
constexpr COLORREF kColourMask = 0x00FFFFFF;

// The curve colours' defaults, and the single colours with theirs.
constexpr COLORREF kCurveDefaults[10] = {0x0000FF, 0xFF0000, 0x000080, 0x008000, 0x800000,
                                         0x00FF00, 0x008080, 0x800080, 0x808000, 0xC0C000};
// For colours that each have their own default; the curve colours use the array above by index
// instead.
struct ColourRule {
    COLORREF* p;
    COLORREF def;
};

// Entry k of the rule's run, or its default when the value is outside the rule's range.
float Allowed(const ConfigDocFields& d, const FloatRule& r, long k) {
    // k is not checked here: it has to be at least 0 and below r.count.
    const float v = r.p[k];
    // The finite test states outright that NaN and infinity are refused. Both limits are allowed
    // values: a temperature of exactly -273.15 stays, -300 becomes 25.
    if (std::isfinite(v) && v >= r.min && v <= r.max) return v;
    // Table D's second entry has its own default, 0.001, while the rest of that run falls back to
    // 0. Comparing the address picks out the table, since its rule shares a name with the other
    // simulation tables.
    return r.p == d.m_fSimTableD && k == 1 ? 0.001f : r.def;
}

// Adds a name unless the list already has it, comparing text rather than pointers. Three bad curve
// sizes therefore give one "curve sizes", at the place of the first.
void Note(std::vector<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (n == name) return;
    // Copies the text, so the list doesn't depend on where the name came from.
    names.emplace_back(name);
}

}  // namespace

// Finds the rule by address: p may point at any entry of a run, and p - r.p is then its index. The
// setting itself is not changed, only the returned value differs; an electrode area of 0 gives 1.
float ConfigFloatToStore(const ConfigDocFields& d, const float* p) {
    for (const FloatRule& r : FloatRules(d))
        if (r.p && p >= r.p && p < r.p + r.count) return Allowed(d, r, p - r.p);
    // A float no rule covers is returned as it is, unchecked, so a new float setting is guarded
    // only once it has a row in FloatRules.
    return *p;
}

// Repairs in place, in a fixed sequence that also orders the names: integers, floats, line
// frequency, font sizes, colours, fonts. A second call straight after finds nothing left to
// replace.
std::vector<std::string> RepairConfigValues(const ConfigDocFields& d) {
    std::vector<std::string> names;
    for (const IntRule& r : IntRules(d)) {
        // The document doesn't supply this field, so there is nothing to check or name.
        if (!r.p) continue;
        for (int k = 0; k < r.count; ++k) {
            int& v = r.p[k];
            // Each entry of a run is judged alone: a COM port of 13 exceeds 12 and becomes 1,
            // while one bad multiplexer channel leaves the other 63 as they are.
            if (v >= r.min && v <= r.max) continue;
            v = r.def;
            Note(names, r.name);
        }
    }
    for (const FloatRule& r : FloatRules(d)) {
        if (!r.p) continue;
        for (int k = 0; k < r.count; ++k) {
            float& v = r.p[k];
            // Allowed hands back an acceptable value unchanged, so a difference means the entry
            // was out of range.
            const float allowed = Allowed(d, r, k);
            if (allowed == v) continue;  // NaN is never equal: it is replaced
            v = allowed;
            Note(names, r.name);
        }
    }
    // Only two separate values are valid, which a minimum and maximum can't express: 55 would pass
    // a range of 50 to 60.
    if (g_nLineFrequency != 50 && g_nLineFrequency != 60) {
        g_nLineFrequency = 60;
        Note(names, "line frequency");
    }
    // The six sizes share the range 1 to 200 but not a default, so they can't be one row of the
    // integer table.
    static constexpr int kFontSizes[6] = {11, 16, 12, 8, 8, 12};
    for (int k = 0; k < 6; ++k) {
        if (g_nFontSize[k] >= 1 && g_nFontSize[k] <= 200) continue;
        g_nFontSize[k] = kFontSizes[k];
        Note(names, "font sizes");
    }
    for (int k = 0; k < 10; ++k) {
        // For example 0x01FF0000 leaves 0x01000000 after masking and is replaced, while 0x00FF0000
        // leaves 0 and is kept.
        if ((g_crCurve[k] & ~kColourMask) == 0) continue;
        g_crCurve[k] = kCurveDefaults[k];
        Note(names, "colours");
    }
    const ColourRule colours[] = {
        {&g_crBackground, 0xFFFFFF}, {&g_crGrid, 0x008040},      {&g_crAxis, 0x800000},
        {&g_crAxisLabel, 0x800000},  {&g_crAxisTitle, 0x008000}, {&g_crHeader, 0x808000},
        {&g_crParameter, 0x000080},  {&g_crResults, 0xFF0000},   {&g_crNumerical, 0x800080},
        {&g_crInsertText, 0x800080},
    };
    for (const ColourRule& c : colours) {
        if ((*c.p & ~kColourMask) == 0) continue;
        *c.p = c.def;
        Note(names, "colours");
    }
    // Taken by reference so that the assignment reaches the global array; a copy would leave the
    // bad colour in place.
    for (COLORREF& c : g_crCustom) {
        if ((c & ~kColourMask) == 0) continue;
        c = 0xFFFFFF;
        Note(names, "colours");
    }
    // The font records: sizes within what a page can show, a face name to look for.
    LogFont* const fonts[8] = {&g_lfAxisLabel, &g_lfAxisTitle, &g_lfHeader,    &g_lfParameter,
                               &g_lfResults,   &g_lfSpare,     &g_lfNumerical, &g_lfInsertText};
    // The index serves both the pointer list and DefaultFontRecord, so the two must keep the same
    // order, or a damaged font would get another one's default.
    for (int k = 0; k < 8; ++k) {
        LogFont& lf = *fonts[k];
        // Negative heights and widths are accepted down to the same size as positive ones. The
        // angles allow 3600 either way, a full turn in tenths of a degree.
        const bool ok = lf.height >= -2000 && lf.height <= 2000 && lf.width >= -2000 &&
                        lf.width <= 2000 && lf.escapement >= -3600 && lf.escapement <= 3600 &&
                        lf.orientation >= -3600 && lf.orientation <= 3600 && lf.weight >= 0 &&
                        lf.weight <= 1000 && !lf.faceName.empty();
        if (ok) continue;
        // One bad field replaces the whole record, so good fields of a damaged font are lost with
        // it rather than mixed with defaults.
        lf = DefaultFontRecord(k);
        Note(names, "fonts");
    }
    return names;
}

namespace {
// Both pending texts last for the life of the process, or until the notice is taken, and have no
// lock around them.
std::vector<std::string> s_pendingRepairs;
std::string s_pendingUnreadable;
}

// Adds to what is already waiting, so a setting repaired in two passes before the notice is taken
// is still named once.
void NoteConfigRepairs(const std::vector<std::string>& names) {
    for (const std::string& n : names) Note(s_pendingRepairs, n.c_str());
}

// Texts are joined with a blank line between them and, unlike the names, are not checked for
// repeats.
void NoteConfigUnreadable(const std::string& text) {
    if (!s_pendingUnreadable.empty()) s_pendingUnreadable += "\n\n";
    s_pendingUnreadable += text;
}

std::string TakeConfigRepairNotice() {
    std::string text = s_pendingUnreadable;
    // The test for an empty list matters, because ConfigRepairMessage would still return its
    // opening words and a full stop for no names.
    if (!s_pendingRepairs.empty())
        text += (text.empty() ? "" : "\n\n") + ConfigRepairMessage(s_pendingRepairs);
    // Clearing both makes the notice a one-time text: a second call with nothing noted in between
    // returns an empty string.
    s_pendingRepairs.clear();
    s_pendingUnreadable.clear();
    return text;
}

std::string ConfigRepairMessage(const std::vector<std::string>& names) {
    std::string text = AppTexts::kConfigRepaired;
    // The comma goes before every name but the first, so "X Scale" and "fonts" end the message as
    // "X Scale, fonts."
    for (size_t k = 0; k < names.size(); ++k) text += (k ? ", " : "") + names[k];
    return text + ".";
}
