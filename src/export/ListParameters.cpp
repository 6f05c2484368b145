// The parameter section: one row per line writer (label, value, format, condition) and the
// order in which each technique runs them.
#include <cstring>
#include <vector>

#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "catalogue/TechniqueId.h"

namespace {

// Each form needs its own pointer in the row: Auto and Fixed call value, Text calls text.
// WriteParameters does not test these pointers for null, so a row whose form and pointer disagree
// would call through null.
enum class Form { Auto, Fixed, Text };

using L = const CListData&;
// Rows are filled by position, so the field order is part of the table's format. A new field
// belongs at the end with a default, or the existing rows shift.
struct LineWriter {
    const char* name;
    // Prefixed to the number for Auto and Fixed only. A Text row supplies its complete line, which
    // is why InitPN repeats its label inside its text.
    const char* label;
    Form form;
    float (*value)(L);
    bool (*when)(L) = nullptr;  // null: always
    // Read for Form::Fixed alone; CenterE is the row that sets it, to 4.
    int decimals = 0;
    std::string (*text)(L) = nullptr;
};

// The lambdas capture nothing, so they convert to the plain function pointers of LineWriter; an
// expression can therefore use only r and globals. The cast to void keeps an expression that
// ignores r free of unused-parameter warnings.
#define V(expr) [](L r) -> float { (void)r; return expr; }
#define W(expr) [](L r) -> bool { (void)r; return expr; }
#define T(expr) [](L r) -> std::string { (void)r; return expr; }

// Modes 0 to 2 decide by themselves. With any other value the m_bImpFt flag decides, so mode 5
// with the flag set gives "Imp FT".
std::string ImpedanceMode(L r) {
    switch (r.m_iImpMode) {
    case 0: return "Imp FT";
    case 1: return "Imp SF";
    case 2: return "Imp GS";
    default: return r.m_bImpFt ? "Imp FT" : "Imp SF";
    }
}

// Shared by two rows. "Sensitivity" has no condition, while "SweepSensitivity" drops the line when
// sensitivity is automatic and the scan rate is at most about 0.01 V/s: at 0.1 V/s "Auto Sens" is
// listed, at 0.01 V/s nothing is.
std::string Sensitivity(L r) {
    return r.m_bAutoSens ? "Auto Sens" : "Sensitivity (A/V) = " + CListData::FormatAuto(r.m_fSens);
}

// Codes below 12 print the stored A/V value. From 12 up the unit becomes C/V and the number comes
// from the code, with m_fSens ignored.
std::string ChargeSensitivity(L r) {
    if (r.m_iSens < 12) return "Sensitivity (A/V) = " + CListData::FormatAuto(r.m_fSens);
    // 13, 14 and 15 give 1e-7, 1e-8 and 1e-9; 12 and everything above 15 end at 1e-6.
    const float s = r.m_iSens == 13 ? 1e-7f : r.m_iSens == 14 ? 1e-8f : r.m_iSens == 15 ? 1e-9f : 1e-6f;
    return "Sensitivity (C/V) = " + CListData::FormatAuto(s);
}

// clang-format off
const LineWriter kWriters[] = {
    {"InitE",               "Init E (V) = ",                 Form::Auto,  V(r.m_fInitE)},
    {"HighE",               "High E (V) = ",                 Form::Auto,  V(r.m_fHighE)},
    {"LowE",                "Low E (V) = ",                  Form::Auto,  V(r.m_fLowE)},
    {"FinalE",              "Final E (V) = ",                Form::Auto,  V(r.m_fFinalE)},
    {"FinalEIfSet",         "Final E (V) = ",                Form::Auto,  V(r.m_fFinalE), W(r.m_bFinalE != 0)},
    {"InitPN",              "Init P/N = ",                   Form::Text,  nullptr, nullptr, 0, T(std::string("Init P/N = ") + (r.m_fInitPN != 0 ? "P" : "N"))},
    {"ScanRate",            "Scan Rate (V/s) = ",            Form::Auto,  V(r.m_fScanRate)},
    {"Segment",             "Segment = ",                    Form::Auto,  V(r.m_fSegments)},
    {"Step",                "Step = ",                       Form::Auto,  V(r.m_fSegments)},
    {"SampleIntervalV",     "Sample Interval (V) = ",        Form::Auto,  V(r.m_fSampleInterval)},
    {"SampleIntervalS",     "Sample Interval (s) = ",        Form::Auto,  V(r.m_fSampleInterval)},
    {"DataStorageInterval", "Data Storage Interval (s) = ",  Form::Auto,  V(r.m_fSampleInterval)},
    {"CenterE",             "Center E (V) = ",               Form::Fixed, V(r.m_fCenterE), W(r.m_bCenterE != 0), 4},
    {"PulseWidth",          "Pulse Width (sec) = ",          Form::Auto,  V(r.m_fPulseWidth)},
    {"HoldTimeAtEf",        "Hold Time at Ef (sec) = ",      Form::Auto,  V(r.m_fPreelecTime)},
    {"EndCurrentRatio",     "End Current Ratio (%) = ",      Form::Auto,  V(r.m_fEndCurrentRatio)},
    {"PreelectrolysisE",    "Preelectrolysis E (V) = ",      Form::Auto,  V(r.m_fPreelecE), W(r.m_fPreelecTime >= 0.00001f)},
    {"PreelectrolysisTime", "Preelectrolysis Time (s) = ",   Form::Auto,  V(r.m_fPreelecTime), W(r.m_fPreelecTime >= 0.00001f)},
    {"HighFrequency",       "High Frequency (Hz) = ",        Form::Auto,  V(r.m_fHighFreq)},
    {"LowFrequency",        "Low Frequency (Hz) = ",         Form::Auto,  V(r.m_fLowFreq)},
    {"Amplitude",           "Amplitude (V) = ",              Form::Auto,  V(r.m_fAmplitude)},
    {"Frequency",           "Frequency (Hz) = ",             Form::Auto,  V(r.m_fFrequency)},
    {"IncrE",               "Incr E (V) = ",                 Form::Auto,  V(r.m_fIncrE)},
    {"RunTime",             "Run Time (sec) = ",             Form::Auto,  V(r.m_fRunTime)},
    {"MeasTime",            "Meas Time (sec) = ",            Form::Auto,  V(r.m_fMeasTime), W(r.m_fHighFreq > 10)},
    {"Cycles1to10Hz",       "Cycles (1-10Hz) = ",            Form::Auto,  V(r.m_fCycles[0]), W(r.m_fLowFreq < 10 && r.m_fHighFreq > 1)},
    {"Cycles01to1Hz",       "Cycles (.1-1Hz) = ",            Form::Auto,  V(r.m_fCycles[1]), W(r.m_fLowFreq < 1 && r.m_fHighFreq > 0.1f)},
    {"Cycles001to01Hz",     "Cycles (.01-.1Hz) = ",          Form::Auto,  V(r.m_fCycles[2]), W(r.m_fLowFreq < 0.1f && r.m_fHighFreq > 0.01f)},
    {"Cycles0001to001Hz",   "Cycles (.001-.01Hz) = ",        Form::Auto,  V(r.m_fCycles[3]), W(r.m_fLowFreq < 0.01f && r.m_fHighFreq > 0.001f)},
    {"Cycles00001to0001Hz", "Cycles (.0001-.001Hz) = ",      Form::Auto,  V(r.m_fCycles[4]), W(r.m_fLowFreq < 0.001f)},
    {"Cycles000001to00001Hz", "Cycles (.00001-.0001Hz) = ",  Form::Auto,  V(r.m_fCycles[5]), W(r.m_fLowFreq < 0.0001f)},
    {"ImpedanceMode",       "",                              Form::Text,  nullptr, nullptr, 0, ImpedanceMode},
    {"RdeRate",             "RDE Rate (rpm) = ",             Form::Auto,  V(r.m_fRdeRate), W(r.m_bRde && r.m_fRdeRate >= 10)},
    {"DepositionE",         "Deposition E (V) = ",           Form::Auto,  V(r.m_fDepositE), W(r.m_bStrip && r.m_bDepositE && r.m_fDepositTime >= 1e-6f)},
    {"DepositionTime",      "Deposition Time (sec) = ",      Form::Auto,  V(r.m_fDepositTime), W(r.m_bStrip && r.m_fDepositTime >= 1e-6f)},
    {"DepositionCharge",    "Deposition Charge (C) = ",      Form::Auto,  V(r.m_fDepositCharge), W(r.m_bStrip && r.m_fDepositTime >= 1e-6f && r.m_fDepositCharge > 0)},
    {"PrecondE1",           "Precond E1 (V) = ",             Form::Auto,  V(r.m_fPrecondE[0]), W(r.m_bPrecond && r.m_fPrecondT[0] > 0)},
    {"PrecondT1",           "Precond T1 (sec) = ",           Form::Auto,  V(r.m_fPrecondT[0]), W(r.m_bPrecond && r.m_fPrecondT[0] > 0)},
    {"PrecondE2",           "Precond E2 (V) = ",             Form::Auto,  V(r.m_fPrecondE[1]), W(r.m_bPrecond && r.m_fPrecondT[1] > 0)},
    {"PrecondT2",           "Precond T2 (sec) = ",           Form::Auto,  V(r.m_fPrecondT[1]), W(r.m_bPrecond && r.m_fPrecondT[1] > 0)},
    {"PrecondE3",           "Precond E3 (V) = ",             Form::Auto,  V(r.m_fPrecondE[2]), W(r.m_bPrecond && r.m_fPrecondT[2] > 0)},
    {"PrecondT3",           "Precond T3 (sec) = ",           Form::Auto,  V(r.m_fPrecondT[2]), W(r.m_bPrecond && r.m_fPrecondT[2] > 0)},
    {"QuietTime",           "Quiet Time (sec) = ",           Form::Auto,  V(r.m_fQuietTime)},
    {"Sensitivity",         "",                              Form::Text,  nullptr, nullptr, 0, Sensitivity},
    {"SweepSensitivity",    "",                              Form::Text,  nullptr, W(r.m_fScanRate > 0.0100001f || !r.m_bAutoSens), 0, Sensitivity},
    {"ChargeSensitivity",   "",                              Form::Text,  nullptr, nullptr, 0, ChargeSensitivity},
};
// clang-format on

#undef V
#undef W
#undef T

using Order = std::vector<const char*>;

// A macro because the six names must be spliced into the middle of a brace list. Each E/T pair
// shares one condition, so a step with zero time loses both its lines.
#define PRECOND "PrecondE1", "PrecondT1", "PrecondE2", "PrecondT2", "PrecondE3", "PrecondT3"
// clang-format off
const Order kCv      = {"InitE", "HighE", "LowE", "FinalEIfSet", "InitPN", "ScanRate", "Segment", "SampleIntervalV", "RdeRate", PRECOND, "QuietTime", "SweepSensitivity"};
// Final E is unconditional here, whereas the CV list takes the row that also tests m_bFinalE. The
// deposition rows appear in this list alone and need m_bStrip.
const Order kLsv     = {"InitE", "FinalE", "CenterE", "ScanRate", "SampleIntervalV", "RdeRate", "DepositionE", "DepositionTime", "DepositionCharge", PRECOND, "QuietTime", "SweepSensitivity"};
// The hold time row prints m_fPreelecTime, the same field that the bulk electrolysis list shows as
// preelectrolysis time.
const Order kTafel   = {"InitE", "FinalE", "Segment", "HoldTimeAtEf", "ScanRate", "RdeRate", PRECOND, "QuietTime"};
// "Step" prints m_fSegments, the field that sweeps list as "Segment".
const Order kCa      = {"InitE", "HighE", "LowE", "InitPN", "Step", "PulseWidth", "SampleIntervalS", "RdeRate", PRECOND, "QuietTime", "Sensitivity"};
const Order kCc      = {"InitE", "FinalE", "Step", "PulseWidth", "SampleIntervalS", "RdeRate", PRECOND, "QuietTime", "ChargeSensitivity"};
const Order kBe      = {"InitE", "EndCurrentRatio", "DataStorageInterval", "PreelectrolysisE", "PreelectrolysisTime", PRECOND};
// The cycle rows depend on overlap with the scanned range. From 0.05 to 100 Hz, the 1-10, .1-1 and
// .01-.1 rows are written; the .001-.01 row is not, as 0.05 is not below 0.01.
const Order kImp2200 = {"InitE", "HighFrequency", "LowFrequency", "Amplitude", "RdeRate", "QuietTime", "MeasTime", "Cycles1to10Hz", "Cycles01to1Hz", "Cycles001to01Hz", "Cycles0001to001Hz", "Cycles00001to0001Hz"};
// Unlike the 2200 list, this one names the mode, has no measuring time or 1-10 Hz row, and reaches
// one decade lower.
const Order kImp     = {"InitE", "HighFrequency", "LowFrequency", "ImpedanceMode", "Amplitude", "RdeRate", "QuietTime", "Cycles01to1Hz", "Cycles001to01Hz", "Cycles0001to001Hz", "Cycles00001to0001Hz", "Cycles000001to00001Hz"};
const Order kImpt    = {"InitE", "Amplitude", "Frequency", "SampleIntervalS", "RunTime", PRECOND, "QuietTime"};
const Order kOcpt    = {"SampleIntervalS", "RunTime"};
const Order kImpe    = {"InitE", "FinalE", "IncrE", "Frequency", "Amplitude", PRECOND, "QuietTime"};
// clang-format on
#undef PRECOND

// Null means the technique has no list. The caller then skips the table but still writes the lines
// common to all techniques.
const Order* OrderOf(const CListData& r) {
    switch (r.m_iTechnique) {
    case TechniqueId::Cv: return &kCv;
    case TechniqueId::Lsv: return &kLsv;
    case TechniqueId::Tafel: return &kTafel;
    case TechniqueId::Ca: return &kCa;
    case TechniqueId::Cc: return &kCc;
    case TechniqueId::Be: return &kBe;
    // Impedance is the one technique whose list also depends on the instrument model.
    case TechniqueId::Impedance: return r.m_iModel == 2200 ? &kImp2200 : &kImp;
    case TechniqueId::ImpedanceTime: return &kImpt;
    case TechniqueId::Ocpt: return &kOcpt;
    case TechniqueId::ImpedancePotential: return &kImpe;
    default: return nullptr;
    }
}

// Compares text, not pointers, because the names in the lists and in the table are separate
// literals. The first match wins, so row names must stay unique.
const LineWriter* Find(const char* name) {
    for (const LineWriter& w : kWriters)
        if (std::strcmp(w.name, name) == 0) return &w;
    // The caller skips an unknown name without a message, so a misspelled entry in a list shows up
    // only as an absent line.
    return nullptr;
}

}  // namespace

// Builds each line in m_szLine and sends it with EmitLine: first the technique's own rows, then
// the compensation lines.
void CListData::WriteParameters() {
    // For these exports nothing is written, not even the closing EmitLine; screen output is never
    // cut. WriteResults applies the same test, so a change here belongs there too, or one section
    // would appear without the other.
    if (!m_bScreen &&
        ((m_bDigiSim && (m_iTechnique == TechniqueId::Cv || m_iTechnique == TechniqueId::Lsv)) ||
         (m_b3ColImp &&
          (m_iTechnique == TechniqueId::Impedance || m_iTechnique == TechniqueId::ImpedanceTime ||
           m_iTechnique == TechniqueId::ImpedancePotential))))
        return;
    if (const Order* order = OrderOf(*this)) {
        for (const char* name : *order) {
            const LineWriter* w = Find(name);
            // The condition runs before the value is read, and a skipped row emits nothing, so no
            // blank line is left in its place.
            if (!w || (w->when && !w->when(*this))) continue;
            switch (w->form) {
            case Form::Auto: m_szLine = w->label + FormatAuto(w->value(*this)); break;
            case Form::Fixed: m_szLine = w->label + FormatFixed(w->value(*this), w->decimals); break;
            case Form::Text: m_szLine = w->text(*this); break;
            }
            EmitLine();
        }
    }
    const int id = m_iTechnique;
    const bool interrupt = m_iIrComp == 2;
    // Sweeps are judged by scan rate because their sample interval is in volts, as their row label
    // shows; the step and i-t techniques are judged by an interval in seconds. A CV at 0.05 V/s
    // gets no line, one at 0.02 V/s does. AmperometricIt has no list above but can still get this
    // line.
    if (((id == TechniqueId::Cv || id == TechniqueId::Lsv) && interrupt && m_fScanRate <= 0.04f) ||
        ((id == TechniqueId::Ca || id == TechniqueId::AmperometricIt) && interrupt &&
         m_fSampleInterval >= 0.02f)) {
        m_szLine = "Current Interrupt iR Comp Applied";
        EmitLine();
    }
    // A resistance under 0.001 ohm counts as none. The uncompensated value is nested inside, so it
    // is listed only together with Comp R, and only above 1 ohm.
    if (m_fCompR >= 0.001f) {
        m_szLine = Format("Comp R (ohm) = %.1f", double(m_fCompR));
        EmitLine();
        if (m_fUcR > 1) {
            m_szLine = Format("UC R (ohm) = %.1f", double(m_fUcR));
            EmitLine();
        }
    }
    // Ends the section, also for a technique with no list and no compensation.
    EmitLine();
}
