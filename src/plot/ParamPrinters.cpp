// The parameter line printers as one table (label, value, form, condition per printer,
// keyed by the printer's name) and the order in which each technique runs them.
#include <cstring>
#include <string>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "platform/TextFormat.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "app/WordFields.h"

namespace {

// What a printer reads: the drawn data set, the setup set, the document and the view.
struct PrintCtx {
    const CEcDoc& doc;
    // The set being drawn, resolved through m_pPrintRecord. The table takes its printed numbers
    // from here, apart from the two vertex lines, which come from the view.
    const EcParamBlock& d;
    // The shown document's m_setup. It supplies what belongs to the instrument or the setup rather
    // than to the drawn data: InstrumentModel, ControlMode and LongMove.
    const EcParamBlock& s;
    // Read for m_fMeasure alone, by the two vertex printers. Like the other members it is a
    // reference, so a PrintCtx must not outlive the call that built it.
    const CEcView& view;
};

// Entry i of a step table; an index outside the table reads 0.
template <size_t N>
float Entry(const float (&table)[N], int i) {
    // Both bounds are tested before the read, so a row can add an offset to its index without a
    // check of its own. PrintStepEAlt reads V at 8 + i, for example: i = 11 gives entry 19, the
    // last, and i = 12 gives 0.
    return i >= 0 && i < int(N) ? table[i] : 0.0f;
}

// Step tables of a parameter set: V (20 step values), T (6 step times), A, B and C (six
// sweep rows each).
float V(const EcParamBlock& b, int i) {
    // The index is zero-based while the fields count from 1, so V(b, 0) is StepE1. The braced list
    // becomes a temporary array whose length is deduced as N, so the bound in Entry follows the
    // list. The order of the list is the numbering and must not change.
    return Entry({b.StepE1,  b.StepE2,  b.StepE3,  b.StepE4,  b.StepE5,  b.StepE6,  b.StepE7,
                  b.StepE8,  b.StepE9,  b.StepE10, b.StepE11, b.StepE12, b.StepE13, b.StepE14,
                  b.StepE15, b.StepE16, b.StepE17, b.StepE18, b.StepE19, b.StepE20},
                 i);
}
// Six techniques-wide step times, zero-based: T(b, 2) is StepTime3. The printers reuse them under
// many labels, such as hold, pulse, rest, clean and sonic times, so the meaning of an entry
// depends on the technique being printed.
float T(const EcParamBlock& b, int i) {
    return Entry({b.StepTime1, b.StepTime2, b.StepTime3, b.StepTime4, b.StepTime5, b.StepTime6}, i);
}
// Start values of the six sweep rows. The multi-step printers reuse them as steps 7 to 12, so A(b,
// 0) prints as E7 there and as a sweep's Init E elsewhere.
float A(const EcParamBlock& b, int i) {
    return Entry({b.SweepInitE1, b.SweepInitE2, b.SweepInitE3, b.SweepInitE4, b.SweepInitE5,
                  b.SweepInitE6},
                 i);
}
// End values of the six sweep rows. PrintStepT7 prints them as the times t7 to t12 of a multi-step
// run, where an entry that is not above 0 marks an unused step.
float B(const EcParamBlock& b, int i) {
    return Entry({b.SweepFinalE1, b.SweepFinalE2, b.SweepFinalE3, b.SweepFinalE4, b.SweepFinalE5,
                  b.SweepFinalE6},
                 i);
}
// Scan rates of the six sweep rows. PrintStepSampleWidth prints the same fields as sample widths
// in seconds.
float C(const EcParamBlock& b, int i) {
    return Entry({b.SweepRate1, b.SweepRate2, b.SweepRate3, b.SweepRate4, b.SweepRate5,
                  b.SweepRate6},
                 i);
}

// How a printer writes its value after the label.
enum class Form {
    Auto,    // FormatAuto of the value
    Fixed,   // FormatFixed with `decimals`
    Text,    // the whole line comes from `text`
    Indexed, // the label holds "%d" (index argument + `offset`), then FormatAuto
};

using ValueFn = float (*)(const PrintCtx&, int i, float arg);
using CondFn = bool (*)(const PrintCtx&, int i);
using TextFn = std::string (*)(const PrintCtx&, int i, float arg);

// One row of kPrinters. The rows are filled by position, so a member inserted in the middle would
// shift the values of the rows that spell out the later ones; a new member belongs at the end with
// a default. RunPrinter tests `when` before it calls `value` or `text`, so these may rely on the
// condition: PrintScanDirection indexes "XYZ" only after its condition has limited ScanDirection
// to 0..2.
struct Printer {
    // Matched exactly, case included, by FindPrinter. RunPrinter also compares four of the names
    // itself, so renaming one of those rows needs the same change there.
    const char* name;
    // For Indexed rows this is a format string and must hold exactly one %d. Text rows build their
    // whole line in `text`, and their label is not printed.
    const char* label;
    Form form;
    // Null in Text rows. The other forms call it without a test, so they must supply one.
    ValueFn value;
    CondFn when = nullptr;  // null: always
    int decimals = 0;       // Fixed
    // Added to the index for the label alone, not for the value. PrintStepE with index 0 and
    // offset 1 prints "E1" and reads entry 0.
    int offset = 0;         // Indexed
    TextFn text = nullptr;  // Text
};

// Field accessors, short enough to read the table as a table.
#define F(expr) [](const PrintCtx& c, int i, float arg) -> float { (void)c, (void)i, (void)arg; return expr; }
// Conditions see the index but not the float argument. The lambdas capture nothing, which lets
// them convert to the plain function pointers stored in a row, so an expression can use only the
// parameters and names of namespace scope. A comma outside parentheses would split the macro's
// argument.
#define W(expr) [](const PrintCtx& c, int i) -> bool { (void)c, (void)i; return expr; }
// The expression may be a string literal or a std::string, since the declared return type converts
// it.
#define TXT(expr) [](const PrintCtx& c, int i, float arg) -> std::string { (void)c, (void)i, (void)arg; return expr; }

// Inclusive bounds of the instrument models that print the QCM f0 line; the row also asks for the
// drawn data's QCM flag.
const int kModel2100 = 2100, kModel2199 = 2199;

// Gives the title of the three combined selections and an empty string for the rest. RunPrinter
// takes the empty string as the sign to fall back to the table row, which prints the form's number
// plus 1.
std::string SegmentSelectionText(const PrintCtx& c) {
    const int form = Disp::DisplayForm(c.d);
    switch (form) {
    case SweepStepForm::AllSweeps:
    case SweepStepForm::AllSteps:
    // The title table is indexed by the form itself. The case labels are what keep the index
    // within known entries, so a new form needs a title before it gets a label here.
    case SweepStepForm::AllSegments: return kSweepStepFormTitles[form];
    default: return "";
    }
}

// clang-format off
const Printer kPrinters[] = {
    {"PrintInitE",             "Init E (V) = ",             Form::Auto, F(c.d.InitE)},
    {"PrintHighE",             "High E (V) = ",             Form::Auto, F(c.d.HighE)},
    {"PrintHighELimit",        "High E Limit (V) = ",       Form::Auto, F(c.d.HighE)},
    {"PrintHighEHoldTime",     "High E Hold Time (s) = ",   Form::Auto, F(T(c.d, 2)), W(T(c.d, 2) != 0)},
    {"PrintLowEHoldTime",      "Low E Hold Time (s) = ",    Form::Auto, F(T(c.d, 3)), W(T(c.d, 3) != 0)},
    {"PrintCathodicTime",      "Cathodic Time (s) = ",      Form::Auto, F(T(c.d, 0)), W(c.d.CurrentSwitchingPolarity != 0)},
    {"PrintAnodicTime",        "Anodic Time (s) = ",        Form::Auto, F(T(c.d, 1)), W(c.d.CurrentSwitchingPolarity != 0)},
    {"PrintPulseTime",         "Pulse Time (s) = ",         Form::Auto, F(T(c.d, 0)), W(T(c.d, 2) != 0)},
    {"PrintRestTime",          "Rest Time (s) = ",          Form::Auto, F(T(c.d, 1))},
    {"PrintAnodicPulseTime",   "Anadic Pulse Time (s) = ",  Form::Auto, F(T(c.d, 0)), W(T(c.d, 2) != 0)},
    {"PrintAnodicRestTime",    "Anodic Rest Time (s) = ",   Form::Auto, F(T(c.d, 2))},
    {"PrintCathodicPulseTime", "Cathodic Pulse Time (s) = ", Form::Auto, F(T(c.d, 1)), W(T(c.d, 3) != 0)},
    {"PrintCathodicRestTime",  "Cathodic Rest Time (s) = ", Form::Auto, F(T(c.d, 3))},
    {"PrintLowE",              "Low E (V) = ",              Form::Auto, F(c.d.LowE)},
    {"PrintFinalEIfEnabled",   "Final E (V) = ",            Form::Auto, F(c.d.FinalE), W(c.d.FinalEOn != 0)},
    {"PrintLowELimit",         "Low E Limit (V) = ",        Form::Auto, F(c.d.LowE)},
    {"PrintFinalE",            "Final E (V) = ",            Form::Auto, F(c.d.FinalE)},
    {"PrintCenterE",           "Center E (V) = ",           Form::Fixed, F(c.d.CenterE), W(c.d.InitEAtCenter != 0), 4},
    {"PrintOcE",               "OC E (V) = ",               Form::Fixed, F(c.d.CenterE), W(c.d.SetupFlagA != 0), 4},
    {"PrintProbeE",            "Probe E (V) = ",            Form::Auto, F(c.d.ProbeE)},
    {"PrintProbeEOn",          "Probe E On (V) = ",         Form::Auto, F(c.d.ProbeEOnValue)},
    {"PrintSubstrateE",        "Subt. E (V) = ",            Form::Auto, F(c.d.SubtE), W(c.d.SecondElectrodeOn != 0)},
    {"PrintSubstrateE2",       "Subt. E (V) = ",            Form::Auto, F(c.d.SubtEOnValue), W(c.d.SecondElectrodeOn != 0)},
    {"PrintE1",                "E1 (V) = ",                 Form::Auto, F(V(c.d, 0)), W(T(c.d, 0) >= 0.0099)},
    {"PrintT1",                "t1 (s) = ",                 Form::Auto, F(T(c.d, 0)), W(T(c.d, 0) >= 0.0099)},
    {"PrintE2",                "E2 (V) = ",                 Form::Auto, F(V(c.d, 1)), W(T(c.d, 1) >= 0.0099)},
    {"PrintT2",                "t2 (s) = ",                 Form::Auto, F(T(c.d, 1)), W(T(c.d, 1) >= 0.0099)},
    {"PrintE3",                "E3 (V) = ",                 Form::Auto, F(V(c.d, 2))},
    {"PrintT3",                "t3 (s) = ",                 Form::Auto, F(T(c.d, 2))},
    {"PrintTeOn",              "Te On (s) = ",              Form::Auto, F(T(c.d, 0))},
    {"PrintTeOff",             "Te Off (s) = ",             Form::Auto, F(T(c.d, 1))},
    {"PrintTSonic",            "T Sonic (s) = ",            Form::Auto, F(T(c.d, 2))},
    {"PrintEIncr",             "E Incr (V) = ",             Form::Auto, F(c.d.IncrE)},
    {"PrintIncrE",             "Incr E (V) = ",             Form::Auto, F(c.d.IncrE)},
    {"PrintInitPN",            "Init P/N = ",               Form::Text, nullptr, nullptr, 0, 0,
                                                            TXT(std::string("Init P/N = ") + (c.d.InitPN != 0 ? "P" : "N"))},
    {"PrintScanRate",          "Scan Rate (V/s) = ",        Form::Auto, F(c.d.ScanRate)},
    {"PrintCurrentScanRate",   "Scan Rate (A/s) = ",        Form::Auto, F(c.d.ScanRate)},
    {"PrintTotalDataPoints",   "Total Data Points = ",      Form::Fixed, F(Disp::TotalDataPoints(c.d)), nullptr, 0},
    {"PrintPointsPerSine",     "Data Points per Sine = ",   Form::Fixed, F(Disp::DataPointsPerSine(c.d)), nullptr, 0},
    {"PrintSegment",           "Segment = ",                Form::Auto, F(Disp::Segments(c.d))},
    {"PrintRowInitE",          "Init E (V) = ",             Form::Auto, F(A(c.d, i))},
    {"PrintRowFinalE",         "Final E (V) = ",            Form::Auto, F(B(c.d, i))},
    {"PrintRowScanRate",       "Scan Rate (V/s) = ",        Form::Auto, F(C(c.d, i))},
    {"PrintRowStepE",          "Step E (V) = ",             Form::Auto, F(V(c.d, i))},
    {"PrintRowStepTime",       "Step Time (s) = ",          Form::Auto, F(T(c.d, i))},
    {"PrintStepSampleInterval", "Smpl Interval (s) = ",     Form::Auto, F(Disp::RunDuration(c.d))},
    {"PrintSegmentSelection",  "Segment = ",                Form::Auto, F(float(Disp::DisplayForm(c.d) + 1))},
    {"PrintValueInitE",        "Init E (V) = ",             Form::Auto, F(arg)},
    {"PrintValueFinalE",       "Final E (V) = ",            Form::Auto, F(arg)},
    {"PrintValueScanRate",     "Scan Rate (V/s) = ",        Form::Auto, F(arg)},
    {"PrintValueSampleInterval", "Smpl Interval = ",        Form::Auto, F(arg)},
    {"PrintValueSegment",      "Segment = ",                Form::Auto, F(arg)},
    {"PrintValuePulseWidth",   "Pulse Width (s) = ",        Form::Auto, F(arg)},
    {"PrintValueQuietTime",    "Quiet Time (s) = ",         Form::Auto, F(arg)},
    {"PrintSensitivityExponent", "Sensitivity (A/V) = 1e-%d", Form::Text, nullptr, nullptr, 0, 0,
                                                            TXT(Format("Sensitivity (A/V) = 1e-%d", i))},
    {"PrintStepCurrent",       "i%d (A) = ",                Form::Indexed, F(V(c.d, i)), nullptr, 0, 1},
    {"PrintStepE",             "E%d (V) = ",                Form::Indexed, F(V(c.d, i)), nullptr, 0, 1},
    {"PrintStepT",             "T%d (s) = ",                Form::Indexed, F(T(c.d, i)), nullptr, 0, 1},
    {"PrintStepE7",            "E%d (V) = ",                Form::Indexed, F(A(c.d, i)), nullptr, 0, 7},
    {"PrintStepEAlt",          "E%d (V) = ",                Form::Indexed, F(V(c.d, 8 + i)), nullptr, 0, 1},
    {"PrintStepT7",            "T%d (s) = ",                Form::Indexed, F(B(c.d, i)), nullptr, 0, 7},
    {"PrintStepSampleWidth",   "Smpl Width %d (s) = ",      Form::Indexed, F(C(c.d, i)), nullptr, 0, 1},
    {"PrintCycle",             "Cycle = ",                  Form::Auto, F(Disp::Segments(c.d))},
    {"PrintStep",              "Step = ",                   Form::Auto, F(Disp::Segments(c.d))},
    {"PrintSampleInterval",    "Smpl Interval (V) = ",      Form::Auto, F(c.d.SampleInterval)},
    {"PrintSampleIntervalTime", "Smpl Intvl (s) = ",        Form::Auto, F(c.d.SampleInterval)},
    {"PrintDataInterval",      "Data Interval (s) = ",      Form::Auto, F(c.d.SampleInterval)},
    {"PrintRdeRateIfOn",       "RDE Rate (rpm) = ",         Form::Auto, F(c.d.RdeRate), W(c.d.RdeRunOn != 0 && c.d.RdeRate >= 10)},
    {"PrintRdeRate",           "RDE Rate (rpm) = ",         Form::Auto, F(c.d.RdeRate)},
    {"PrintHoldTimeAtEf",      "Hold Time at Ef (s) = ",    Form::Auto, F(c.d.PreelectrolysisTime)},
    {"PrintQuietTime",         "Quiet Time (s) = ",         Form::Auto, F(c.d.QuietTime)},
    {"PrintSampleWidth",       "Sample Width (s) = ",       Form::Auto, F(c.d.SampleWidth)},
    {"PrintPulseWidth",        "Pulse Width (s) = ",        Form::Auto, F(c.d.PulseWidth)},
    {"PrintFirstPulseWidth",   "1st Pulse Width (s) = ",    Form::Auto, F(c.d.PulseWidth)},
    {"PrintSecondPulseWidth",  "2nd Pulse Width (s) = ",    Form::Auto, F(c.d.PulseWidth2)},
    {"PrintPulsePeriod",       "Pulse Period (s) = ",       Form::Auto, F(c.d.Period)},
    {"PrintImpedanceMode",     "Imp FT",                    Form::Text, nullptr, nullptr, 0, 0,
                                                            TXT(c.d.ImpMode == 0 ? "Imp FT" : c.d.ImpMode == 1 ? "Imp SF"
                                                                : c.d.ImpMode == 2 ? "Imp GS" : c.d.ImpFtMode ? "Imp FT" : "Imp SF")},
    {"PrintAmplitude",         "Amplitude (V) = ",          Form::Auto, F(c.d.Amplitude)},
    {"PrintModulationAmplitude", "Modul Amp (rpm) = ",      Form::Auto, F(c.d.Amplitude)},
    {"PrintFrequency",         "Frequency (Hz) = ",         Form::Auto, F(c.d.Frequency)},
    {"PrintModulationFrequency", "Modul Freq (Hz) = ",      Form::Auto, F(c.d.Frequency)},
    {"PrintPhase",             "Phase (Deg) = ",            Form::Auto, F(c.d.Phase)},
    {"PrintCleanE",            "Clean E (V) = ",            Form::Auto, F(V(c.d, 0))},
    {"PrintCleanT",            "Clean T (s) = ",            Form::Auto, F(T(c.d, 0))},
    {"PrintCleanE1",           "Clean E1 (V) = ",           Form::Auto, F(V(c.d, 0))},
    {"PrintCleanT1",           "Clean T1 (s) = ",           Form::Auto, F(T(c.d, 0))},
    {"PrintCleanE2",           "Clean E2 (V) = ",           Form::Auto, F(V(c.d, 3))},
    {"PrintCleanT2",           "Clean T2 (s) = ",           Form::Auto, F(T(c.d, 3))},
    {"PrintPulseE1",           "Pulse E1 (V) = ",           Form::Auto, F(V(c.d, 1))},
    {"PrintPulseT1",           "Pulse T1 (s) = ",           Form::Auto, F(T(c.d, 1))},
    {"PrintPulseE2",           "Pulse E2 (V) = ",           Form::Auto, F(V(c.d, 2))},
    {"PrintPulseT2",           "Pulse T2 (s) = ",           Form::Auto, F(T(c.d, 2))},
    {"PrintPulseE3",           "Pulse E3 (V) = ",           Form::Auto, F(V(c.d, 4))},
    {"PrintPulseT3",           "Pulse T3 (s) = ",           Form::Auto, F(T(c.d, 4))},
    {"PrintPulseE4",           "Pulse E4 (V) = ",           Form::Auto, F(V(c.d, 5))},
    {"PrintPulseT4",           "Pulse T4 (s) = ",           Form::Auto, F(T(c.d, 5))},
    {"PrintRunTime",           "Run Time (s) = ",           Form::Auto, F(Disp::RunDuration(c.d))},
    {"PrintStepPeriod",        "Step Period (s) = ",        Form::Auto, F(c.d.Period)},
    {"PrintSamplePeriod",      "Sample Period (s) = ",      Form::Auto, F(c.d.Period)},
    {"PrintEndCurrentRatio",   "End i Ratio (%) = ",        Form::Auto, F(c.d.EndCurrentRatio)},
    {"PrintEndCurrentCondition", "End i Ratio (%) = ",      Form::Auto,
                               F(c.d.EndCurrentMode == 0 ? c.d.EndCurrentRatio : c.d.EndCurrentLevel),
                               W(c.d.EndCurrentMode == 0 || c.d.EndCurrentMode == 1)},
    {"PrintPreelectrolysisE",  "Preelectrolysis E (V) = ",  Form::Auto, F(c.d.PreelectrolysisE), W(c.d.PreelectrolysisTime >= 0.001)},
    {"PrintPreelectrolysisT",  "Preelectrolysis T (s) = ",  Form::Auto, F(c.d.PreelectrolysisTime), W(c.d.PreelectrolysisTime >= 0.001)},
    {"PrintCurrent",           "Current (A) = ",            Form::Auto, F(Disp::InitialCurrent(c.d))},
    {"PrintCathodicCurrent",   "Cathodic i (A) = ",         Form::Auto, F(Disp::InitialCurrent(c.d))},
    {"PrintAnodicCurrent",     "Anodic i (A) = ",           Form::Auto, F(Disp::FinalCurrent(c.d))},
    {"PrintInitialCurrent",    "Initial i (A) = ",          Form::Auto, F(Disp::InitialCurrent(c.d))},
    {"PrintFinalCurrent",      "Final i (A) = ",            Form::Auto, F(Disp::FinalCurrent(c.d))},
    {"PrintRuCorr",            "Ru Corr (ohm) = ",          Form::Auto, F(c.d.RuCorr), W(c.d.RuCorr != 0)},
    {"PrintCdCorr",            "Cd Corr (F) = ",            Form::Auto, F(c.d.CdCorr), W(c.d.CdCorr != 0)},
    {"PrintDepositionE",       "Deposition E (V) = ",       Form::Auto, F(c.d.DepositionE),
                               W(c.d.StrippingMode != 0 && c.d.DepositionEOn != 0 && c.d.DepositionTime >= 1e-6)},
    {"PrintDepositionT",       "Deposition T (s) = ",       Form::Auto, F(c.d.DepositionTime),
                               W(c.d.StrippingMode != 0 && c.d.DepositionTime >= 1e-6)},
    {"PrintHighFreq",          "High Freq (Hz) = ",         Form::Auto, F(c.d.HighFreq)},
    {"PrintLowFreq",           "Low Freq (Hz) = ",          Form::Auto, F(c.d.LowFreq)},
    {"PrintMeasTime",          "Meas Time (sec) = ",        Form::Auto, F(c.d.MeasTime), W(c.d.HighFreq > 10)},
    {"PrintCyclesBand1",       "Cycles (1-10Hz) = ",        Form::Auto, F(c.d.Cycles1), W(c.d.LowFreq < 10 && c.d.HighFreq > 1)},
    {"PrintCyclesBand2",       "Cycles (.1-1Hz) = ",        Form::Auto, F(c.d.Cycles2), W(c.d.LowFreq < 1 && c.d.HighFreq > 0.1)},
    {"PrintCyclesBand3",       "Cycles (.01-.1Hz) = ",      Form::Auto, F(c.d.Cycles3), W(c.d.LowFreq < 0.1 && c.d.HighFreq > 0.01)},
    {"PrintCyclesBand4",       "Cycles (.001-.01Hz) = ",    Form::Auto, F(c.d.Cycles4), W(c.d.LowFreq < 0.01 && c.d.HighFreq > 0.001)},
    {"PrintCyclesBand5",       "Cycles (.0001-.001Hz) = ",  Form::Auto, F(c.d.Cycles5), W(c.d.LowFreq < 0.001)},
    // The data set's own Auto Sens flag: the line describes how the data were recorded.
    {"PrintSensitivity",       "Sensitivity (A/V) = ",      Form::Auto, F(c.d.Sensitivity)},
    {"PrintChargeSensitivity", "Sensitivity (A/V) = ",      Form::Auto, F(c.d.Sensitivity)},
    {"PrintQcmF0",             "QCM f0 (Hz) = %.0f",        Form::Text, nullptr,
                               W(c.s.InstrumentModel >= kModel2100 && c.s.InstrumentModel <= kModel2199 && Disp::QcmFlag(c.d) != 0), 0, 0,
                               TXT(Format("QCM f0 (Hz) = %.0f", double(Disp::QcmF0(c.d))))},
    {"PrintMaxIncr",           "Max Incr (um) = ",          Form::Auto, F(c.d.MaxIncr)},
    {"PrintXDistance",         "X Distance (um) = ",        Form::Auto, F(c.d.XDistance)},
    {"PrintYDistance",         "Y Distance (um) = ",        Form::Auto, F(c.d.YDistance)},
    {"PrintIncrDist",          "Incr. Dist. (um) = ",       Form::Auto, F(c.d.IncrDist)},
    {"PrintIncrTime",          "Incr. Time (s) = ",         Form::Auto, F(c.d.IncrTime)},
    {"PrintScanDirection",     "Scan Direction = X",        Form::Text, nullptr,
                               W(c.d.ScanDirection >= 0 && c.d.ScanDirection <= 2), 0, 0,
                               TXT(std::string("Scan Direction = ") + "XYZ"[c.d.ScanDirection])},
    {"PrintWithdrawDist",      "Withdraw Dist (um) = ",     Form::Auto, F(c.d.WithdrawDist)},
    {"PrintLongMove",          "Long Move = X",             Form::Text, nullptr, nullptr, 0, 0,
                               TXT(c.s.LongMove != 0 ? "Long Move = Y" : "Long Move = X")},
    {"PrintFirstVertexE",      "1st Vertex E (V) = ",       Form::Auto, F(c.view.m_fMeasure[0])},
    {"PrintSecondVertexE",     "2nd Vertex E (V) = ",       Form::Auto, F(c.view.m_fMeasure[1])},
};
// clang-format on

#undef F
#undef W
#undef TXT

// Linear search in which the first match wins, so a second row with the same name would never be
// reached. The pointer goes into the static table and stays valid.
const Printer* FindPrinter(const char* name) {
    for (const Printer& p : kPrinters)
        if (std::strcmp(p.name, name) == 0) return &p;
    // RunPrinter turns this into a return value of 0 and draws nothing. DrawTechniqueParameters
    // does not look at that value, so a misspelt name in an order drops its line without a sign.
    return nullptr;
}

// One step of a technique's order: a printer, with a condition of the order itself.
struct Step {
    // Has to equal a name in kPrinters letter for letter.
    const char* name;
    // Comes on top of the printer's own condition: the line appears only when both hold. It is
    // called with index 0, so it cannot depend on a row or step.
    CondFn when = nullptr;
};

// Defined again for the conditions of the orders, with the same expansion as for the table above,
// and removed after the last order.
#define W(expr) [](const PrintCtx& c, int i) -> bool { (void)c, (void)i; return expr; }
// CV and LSV print no sensitivity line for slow automatic-sensitivity sweeps.
const CondFn kSweepSensitivity = W(c.d.ScanRate > 0.0100001 || c.d.AutoSensitivity == 0);
// Adds the frequency and amplitude lines to the probe image and probe scan orders. The mode is
// read from the setup set, not from the drawn data.
const CondFn kProbeImpedance = W(c.s.ControlMode == 3);
// Drops the Sample Width line from DPV, NPV and DNPV when the setup's model is 2500 to 2599, both
// ends included.
const CondFn kNotModel2500 = W(!(c.s.InstrumentModel >= 2500 && c.s.InstrumentModel <= 2599));

// clang-format off
const Step kOrderCV[] = {{"PrintInitE"}, {"PrintHighE"}, {"PrintLowE"}, {"PrintFinalEIfEnabled"},
    {"PrintInitPN"}, {"PrintScanRate"}, {"PrintSegment"}, {"PrintSampleInterval"},
    {"PrintRdeRateIfOn"}, {"PrintQuietTime"}, {"PrintSensitivity", kSweepSensitivity}, {"PrintQcmF0"}};
const Step kOrderLSV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintCenterE"}, {"PrintScanRate"},
    {"PrintSampleInterval"}, {"PrintRdeRateIfOn"}, {"PrintDepositionE"}, {"PrintDepositionT"},
    {"PrintQuietTime"}, {"PrintSensitivity", kSweepSensitivity}, {"PrintQcmF0"}};
// The segment line is left out for a single segment: a count of 1 fails the test against 1.1 and 2
// passes it.
const Step kOrderSCV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"},
    {"PrintSegment", W(Disp::Segments(c.d) > 1.1)}, {"PrintSampleWidth"}, {"PrintStepPeriod"},
    {"PrintRdeRateIfOn"}, {"PrintDepositionE"}, {"PrintDepositionT"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
// The hold time at Ef is read from PreelectrolysisTime, the field that the BE order prints as a
// preelectrolysis time.
const Step kOrderTafel[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintSegment"}, {"PrintHoldTimeAtEf"},
    {"PrintScanRate"}, {"PrintRdeRateIfOn"}, {"PrintQuietTime"}};
const Step kOrderCA[] = {{"PrintInitE"}, {"PrintHighE"}, {"PrintLowE"}, {"PrintInitPN"}, {"PrintStep"},
    {"PrintPulseWidth"}, {"PrintSampleIntervalTime"}, {"PrintRdeRateIfOn"}, {"PrintQuietTime"},
    {"PrintSensitivity"}, {"PrintQcmF0"}};
// Uses the charge variant of the sensitivity line, which changes its unit from A/V to C/V once the
// sensitivity index is above 11.
const Step kOrderCC[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintStep"}, {"PrintPulseWidth"},
    {"PrintSampleIntervalTime"}, {"PrintRdeRateIfOn"}, {"PrintQuietTime"}, {"PrintChargeSensitivity"}};
// The two deposition lines hide themselves unless StrippingMode is set and the deposition time is
// at least 1e-6 s; the potential needs DepositionEOn as well. The order can therefore list them
// unconditionally, as the other stripping-capable orders do.
const Step kOrderDPV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintAmplitude"},
    {"PrintPulseWidth"}, {"PrintSampleWidth", kNotModel2500}, {"PrintPulsePeriod"}, {"PrintRdeRateIfOn"},
    {"PrintDepositionE"}, {"PrintDepositionT"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
const Step kOrderNPV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintPulseWidth"},
    {"PrintSampleWidth", kNotModel2500}, {"PrintPulsePeriod"}, {"PrintRdeRateIfOn"}, {"PrintQuietTime"},
    {"PrintSensitivity"}};
const Step kOrderSWV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintAmplitude"},
    {"PrintFrequency"}, {"PrintRdeRateIfOn"}, {"PrintDepositionE"}, {"PrintDepositionT"},
    {"PrintQuietTime"}, {"PrintSensitivity"}};
// Serves both Acv and SecondHarmonicAcv. Phase depends on the display form, so the line comes and
// goes with the chosen display although the stored data stay the same.
const Step kOrderACV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintAmplitude"},
    {"PrintFrequency"}, {"PrintPhase", W(Disp::DisplayForm(c.d) == AcvForm::PhaseSelective)}, {"PrintSamplePeriod"},
    {"PrintRdeRateIfOn"}, {"PrintDepositionE"}, {"PrintDepositionT"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
const Step kOrderIT[] = {{"PrintInitE"}, {"PrintSampleIntervalTime"}, {"PrintRunTime"},
    {"PrintRdeRateIfOn"}, {"PrintQuietTime"}, {"PrintSensitivity"}, {"PrintQcmF0"}};
// The preelectrolysis pair shares one condition, a time of at least 0.001 s, so potential and time
// appear or vanish together.
const Step kOrderBE[] = {{"PrintInitE"}, {"PrintEndCurrentRatio"}, {"PrintDataInterval"},
    {"PrintPreelectrolysisE"}, {"PrintPreelectrolysisT"}, {"PrintRunTime"}};
// The rotation rate is printed unconditionally here, while PrintRdeRateIfOn wants RdeRunOn and at
// least 10 rpm. The amplitude comes from the same field as in the other techniques, but its label
// gives it in rpm.
const Step kOrderHMV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintRdeRate"},
    {"PrintModulationFrequency"}, {"PrintModulationAmplitude"}, {"PrintCycle"}, {"PrintQuietTime"},
    {"PrintSensitivity"}};
// For a setup model of exactly 2200. A cycles line appears when the measured range overlaps its
// decade. A run from 0.05 to 1000 Hz prints bands 1 to 3: for band 3, 0.05 is below 0.1 and 1000
// is above 0.01, while band 4 fails because 0.05 is not below 0.01. Meas Time needs a high
// frequency above 10 Hz.
const Step kOrderIMP2200[] = {{"PrintInitE"}, {"PrintHighFreq"}, {"PrintLowFreq"}, {"PrintAmplitude"},
    {"PrintRdeRateIfOn"}, {"PrintRuCorr"}, {"PrintCdCorr"}, {"PrintQuietTime"}, {"PrintMeasTime"},
    {"PrintCyclesBand1"}, {"PrintCyclesBand2"}, {"PrintCyclesBand3"}, {"PrintCyclesBand4"}, {"PrintCyclesBand5"}};
// For the other models. It adds the impedance mode and leaves out Meas Time and the 1-10 Hz band.
// The mode line follows ImpMode for 0, 1 and 2 (FT, SF, GS); with another value ImpFtMode decides
// between FT and SF.
const Step kOrderIMP[] = {{"PrintInitE"}, {"PrintHighFreq"}, {"PrintLowFreq"}, {"PrintImpedanceMode"},
    {"PrintAmplitude"}, {"PrintRdeRateIfOn"}, {"PrintRuCorr"}, {"PrintCdCorr"}, {"PrintQuietTime"},
    {"PrintCyclesBand2"}, {"PrintCyclesBand3"}, {"PrintCyclesBand4"}, {"PrintCyclesBand5"}};
// The hold times come from step times 3 and 4 and print when they are not 0. The cathodic and
// anodic times come from step times 1 and 2 and print when CurrentSwitchingPolarity is set.
const Step kOrderCP[] = {{"PrintCathodicCurrent"}, {"PrintAnodicCurrent"}, {"PrintInitPN"},
    {"PrintDataInterval"}, {"PrintHighELimit"}, {"PrintHighEHoldTime"}, {"PrintLowELimit"},
    {"PrintLowEHoldTime"}, {"PrintCathodicTime"}, {"PrintAnodicTime"}, {"PrintSegment"},
    {"PrintRdeRateIfOn"}, {"PrintQcmF0"}};
// The current is printed only for setup models 2300 to 2399. The deposition lines keep their own
// conditions here too, so StrippingMode must be set for them to show.
const Step kOrderPSA[] = {{"PrintDepositionE"}, {"PrintDepositionT"}, {"PrintFinalE"},
    {"PrintCurrent", W(c.s.InstrumentModel >= 2300 && c.s.InstrumentModel <= 2399)},
    {"PrintRdeRateIfOn"}, {"PrintQuietTime"}};
const Step kOrderIMPT[] = {{"PrintInitE"}, {"PrintAmplitude"}, {"PrintFrequency"},
    {"PrintSampleIntervalTime"}, {"PrintRunTime"}, {"PrintRdeRateIfOn"}, {"PrintQuietTime"}};
// The clean pair is step 1 and the two pulses are steps 2 and 3 of the shared step tables.
const Step kOrderDPA[] = {{"PrintCleanE"}, {"PrintCleanT"}, {"PrintPulseE1"}, {"PrintPulseT1"},
    {"PrintPulseE2"}, {"PrintPulseT2"}, {"PrintRunTime"}, {"PrintInitE"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
// The first two steps are skipped when their time is below 0.0099 s. The bound lies a little under
// 0.01 so that a time of 0.01 s, which a float cannot hold exactly, still prints. The third step
// has no such condition.
const Step kOrderTPA[] = {{"PrintE1"}, {"PrintT1"}, {"PrintE2"}, {"PrintT2"}, {"PrintE3"}, {"PrintT3"},
    {"PrintIncrE"}, {"PrintInitE"}, {"PrintFinalE"}, {"PrintRunTime"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
// Follows the six entries of the step tables in turn: clean 1, pulses 1 and 2, clean 2, pulses 3
// and 4. Clean 2 is therefore entry 3, and pulse 3 is entry 4 rather than 3.
const Step kOrderDDPA[] = {{"PrintCleanE1"}, {"PrintCleanT1"}, {"PrintPulseE1"}, {"PrintPulseT1"},
    {"PrintPulseE2"}, {"PrintPulseT2"}, {"PrintCleanE2"}, {"PrintCleanT2"}, {"PrintPulseE3"},
    {"PrintPulseT3"}, {"PrintPulseE4"}, {"PrintPulseT4"}, {"PrintRunTime"}, {"PrintInitE"},
    {"PrintQuietTime"}, {"PrintSensitivity"}};
// The scan rate is the ScanRate field of the sweeps, labelled in A/s because the current is what
// is ramped here.
const Step kOrderCPCR[] = {{"PrintInitialCurrent"}, {"PrintFinalCurrent"}, {"PrintCurrentScanRate"},
    {"PrintDataInterval"}, {"PrintHighELimit"}, {"PrintLowELimit"}, {"PrintRdeRateIfOn"}};
const Step kOrderDNPV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintAmplitude"},
    {"PrintFirstPulseWidth"}, {"PrintSecondPulseWidth"}, {"PrintSampleWidth", kNotModel2500},
    {"PrintPulsePeriod"}, {"PrintRdeRateIfOn"}, {"PrintDepositionE"}, {"PrintDepositionT"},
    {"PrintQuietTime"}, {"PrintSensitivity"}};
// End current is one line with two meanings: a ratio in percent when EndCurrentMode is 0 and a
// level in amperes when it is 1. Any other mode prints no line.
const Step kOrderSECM[] = {{"PrintProbeE"}, {"PrintSubstrateE"}, {"PrintSensitivity"}, {"PrintXDistance"},
    {"PrintYDistance"}, {"PrintIncrDist"}, {"PrintIncrTime"}, {"PrintLongMove"},
    {"PrintEndCurrentCondition"}, {"PrintMaxIncr"}, {"PrintQuietTime"},
    {"PrintFrequency", kProbeImpedance}, {"PrintAmplitude", kProbeImpedance}};
const Step kOrderPAC[] = {{"PrintProbeE"}, {"PrintSubstrateE"}, {"PrintSensitivity"},
    {"PrintEndCurrentCondition"}, {"PrintMaxIncr"}, {"PrintWithdrawDist"}, {"PrintQuietTime"}};
// The scan direction prints as X, Y or Z for 0, 1 or 2, and values outside that range give no
// line.
const Step kOrderPSC[] = {{"PrintProbeE"}, {"PrintSubstrateE"}, {"PrintSensitivity"}, {"PrintXDistance"},
    {"PrintIncrDist"}, {"PrintIncrTime"}, {"PrintScanDirection"}, {"PrintQuietTime"},
    {"PrintFrequency", kProbeImpedance}, {"PrintAmplitude", kProbeImpedance}};
const Step kOrderOCPT[] = {{"PrintSampleIntervalTime"}, {"PrintRunTime"}, {"PrintQcmF0"}};
const Step kOrderIMPE[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintIncrE"}, {"PrintFrequency"},
    {"PrintAmplitude"}, {"PrintQuietTime"}};
const Step kOrderQCM[] = {{"PrintSampleIntervalTime"}, {"PrintRunTime"}, {"PrintQcmF0"}};
// Lists each electrode's potential beside its "on" value. Both substrate lines depend on
// SecondElectrodeOn and so show up together.
const Step kOrderSPC[] = {{"PrintProbeE"}, {"PrintProbeEOn"}, {"PrintSubstrateE"}, {"PrintSubstrateE2"},
    {"PrintSensitivity"}, {"PrintXDistance"}, {"PrintYDistance"}, {"PrintIncrDist"}, {"PrintIncrTime"},
    {"PrintLongMove"}, {"PrintEndCurrentCondition"}, {"PrintMaxIncr"}, {"PrintWithdrawDist"}, {"PrintQuietTime"}};
// The on, off and sonic times are step times 1 to 3, and the cycle count is the segment count
// under another label.
const Step kOrderSONIC[] = {{"PrintCurrent"}, {"PrintTeOn"}, {"PrintTeOff"}, {"PrintTSonic"}, {"PrintCycle"}};
// SetupFlagA steers two lines. At 0 the sensitivity prints without OC E, at 1 OC E prints without
// the sensitivity, and any other value prints both.
const Step kOrderECN[] = {{"PrintOcE"}, {"PrintSampleIntervalTime"}, {"PrintRunTime"},
    {"PrintSensitivity", W(c.d.SetupFlagA != 1)}};
const Step kOrderSMPL[] = {{"PrintSampleInterval"}, {"PrintFrequency"}, {"PrintPhase"}, {"PrintSensitivity"}};
const Step kOrderFTACV[] = {{"PrintInitE"}, {"PrintFinalE"}, {"PrintFrequency"}, {"PrintAmplitude"},
    {"PrintTotalDataPoints"}, {"PrintPointsPerSine"}, {"PrintSegment"}, {"PrintRdeRateIfOn"},
    {"PrintDepositionE"}, {"PrintDepositionT"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
const Step kOrderZCCC[] = {{"PrintProbeE"}, {"PrintSubstrateE"}, {"PrintQuietTime"}, {"PrintSampleInterval"},
    {"PrintQuietTime"}, {"PrintCurrent"}, {"PrintMaxIncr"}, {"PrintSensitivity"}};
// The same lines as the CP order with the two currents exchanged. The cathodic and anodic times
// further down keep CP's order.
const Step kOrderCPCD[] = {{"PrintAnodicCurrent"}, {"PrintCathodicCurrent"}, {"PrintInitPN"},
    {"PrintDataInterval"}, {"PrintHighELimit"}, {"PrintHighEHoldTime"}, {"PrintLowELimit"},
    {"PrintLowEHoldTime"}, {"PrintCathodicTime"}, {"PrintAnodicTime"}, {"PrintSegment"},
    {"PrintRdeRateIfOn"}, {"PrintQcmF0"}};
const Step kOrderACTB[] = {{"PrintInitE"}, {"PrintSampleInterval"}, {"PrintFrequency"}, {"PrintAmplitude"},
    {"PrintRunTime"}, {"PrintQuietTime"}, {"PrintSensitivity"}};
// Step times 1 and 3 are the anodic pulse and rest, 2 and 4 the cathodic ones. A pulse time is
// printed only when its rest time is not 0, whereas the rest times print even when they are 0.
const Step kOrderGITT[] = {{"PrintAnodicCurrent"}, {"PrintCathodicCurrent"}, {"PrintHighELimit"},
    {"PrintLowELimit"}, {"PrintAnodicPulseTime"}, {"PrintAnodicRestTime"}, {"PrintCathodicPulseTime"},
    {"PrintCathodicRestTime"}, {"PrintInitPN"}, {"PrintDataInterval"}, {"PrintSegment"}};
// E Incr is the IncrE field that other orders print as Incr E; the potential limits are HighE and
// LowE.
const Step kOrderPITT[] = {{"PrintHighELimit"}, {"PrintLowELimit"}, {"PrintEIncr"}, {"PrintPulseTime"},
    {"PrintRestTime"}, {"PrintInitPN"}, {"PrintDataInterval"}, {"PrintSegment"}};
// clang-format on
#undef W

// A view of one of the arrays above, so that orders of different lengths go through the same loop.
// It owns nothing.
struct Order {
    const Step* steps;
    size_t count;
};
// N is deduced from the array, so the count cannot drift from the list when a step is added or
// removed. A plain pointer would not bind to this parameter.
template <size_t N>
constexpr Order Of(const Step (&s)[N]) {
    return {s, N};
}

}  // namespace

// Finds the named row, tests its condition, writes the text into m_szLine and draws it. The result
// is 0 only for an unknown name; a line held back by its condition also returns 1. `arg` serves
// two uses, as a table index for the row and step printers and as the number itself for the
// PrintValue ones.
int CEcView::RunPrinter(DrawContext& dc, const char* name, double arg) {
    const Printer* p = FindPrinter(name);
    if (!p) return 0;
    const CEcDoc& doc = ShownDoc();
    // Built afresh on each call from the shown document and m_pPrintRecord, so the printer can be
    // run by name without any state handed over from DrawTechniqueParameters.
    const PrintCtx c{doc, *DrawnDataOf(doc, m_pPrintRecord).set, DataSetOf(doc).m_setup, *this};
    // Truncates toward zero. For the PrintValue rows this index means nothing: an argument of
    // -0.35 gives i = 0, and those rows read only the float.
    const int i = int(arg);
    const float value = float(arg);
    // Leaves before m_szLine is touched, so the previous text stays there and no line is used up
    // on the page.
    if (p->when && !p->when(c, i)) return 1;
    const std::string name_ = name;
    // The names handled from here on override their table row. For the two sensitivity printers a
    // change to the row's form or value function has no effect on the output.
    if (name_ == "PrintSensitivity") {
        // The flag is taken from the drawn data, not the setup, so changing the setup later does
        // not relabel an older run.
        m_szLine = c.d.AutoSensitivity ? std::string("Auto Sens")
                                       : p->label + FormatAuto(c.d.Sensitivity);
    } else if (name_ == "PrintChargeSensitivity") {
        const int k = c.d.SensitivityIndex;
        // Indices up to 11 are current sensitivities and print the stored value in A/V. Testing
        // them first also keeps k - 12 from going negative below.
        if (k <= 11) {
            m_szLine = std::string("Sensitivity (A/V) = ") + FormatAuto(c.d.Sensitivity);
        } else {
            const float charge[4] = {1e-6f, 1e-7f, 1e-8f, 1e-9f};
            // The charge ranges start at index 12: 12 gives 1e-6, 13 gives 1e-7 and 15 gives 1e-9
            // C/V. Indices above 15 lie outside the array and print 1e-6.
            m_szLine = std::string("Sensitivity (C/V) = ") + FormatAuto(k <= 15 ? charge[k - 12] : 1e-6f);
        }
    } else if (name_ == "PrintSegmentSelection" && !SegmentSelectionText(c).empty()) {
        // Reached only for the combined selections. A single selection falls through to the Auto
        // row, where form 0 prints "Segment = 1".
        m_szLine = SegmentSelectionText(c);
    } else if (name_ == "PrintEndCurrentCondition" && c.d.EndCurrentMode == 1) {
        // Only the label needs replacing in this mode; the row's value function picks the same
        // EndCurrentLevel, but its fixed label speaks of a ratio.
        m_szLine = std::string("End i Level (A) = ") + FormatAuto(c.d.EndCurrentLevel);
    } else {
        switch (p->form) {
        case Form::Auto: m_szLine = p->label + FormatAuto(p->value(c, i, value)); break;
        case Form::Fixed:
            m_szLine = p->label + FormatFixed(p->value(c, i, value), p->decimals);
            break;
        case Form::Indexed:
            // The offset goes into the label and the bare index into the value. PrintStepE7 with
            // index 0 prints "E7 (V) = " followed by SweepInitE1.
            m_szLine = Format(p->label, i + p->offset) + FormatAuto(p->value(c, i, value));
            break;
        case Form::Text: m_szLine = p->text(c, i, value); break;
        }
    }
    // The text is handed over in m_szLine, so each branch above has to set it first.
    DrawParameterLine(dc);
    return 1;
}

// Prints the parameter lines of the drawn data set by its technique. Most techniques run a fixed
// order; those whose lines depend on the steps in use or on a sweep or step mode are spelled out
// in the switch. The lines come out in the order of the calls, so moving a call moves its line on
// the page.
void CEcView::DrawTechniqueParameters(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const EcParamBlock& d = *DrawnDataOf(doc, m_pPrintRecord).set;
    const EcParamBlock& s = DataSetOf(doc).m_setup;
    // Serves the conditions of the orders. RunPrinter builds its own context from the same
    // sources, so a step's condition and its printer see the same data.
    const PrintCtx c{doc, d, s, *this};
    // Applies the condition of the order first and leaves the printer's own to RunPrinter.
    auto run = [&](Order o) {
        for (size_t k = 0; k < o.count; ++k) {
            const Step& st = o.steps[k];
            if (st.when && !st.when(c, 0)) continue;
            RunPrinter(dc, st.name);
        }
    };
    // Writes a heading or spacer directly, without a table row or a condition.
    auto line = [&](const char* text) {
        m_szLine = text;
        DrawParameterLine(dc);
    };
    switch (d.TechniqueId) {
    case TechniqueId::Cv: run(Of(kOrderCV)); break;
    case TechniqueId::Lsv: run(Of(kOrderLSV)); break;
    case TechniqueId::Staircase: run(Of(kOrderSCV)); break;
    case TechniqueId::Tafel: run(Of(kOrderTafel)); break;
    case TechniqueId::Ca: run(Of(kOrderCA)); break;
    case TechniqueId::Cc: run(Of(kOrderCC)); break;
    case TechniqueId::Dpv: run(Of(kOrderDPV)); break;
    case TechniqueId::Npv: run(Of(kOrderNPV)); break;
    case TechniqueId::Swv: run(Of(kOrderSWV)); break;
    case TechniqueId::Acv:
    case TechniqueId::SecondHarmonicAcv: run(Of(kOrderACV)); break;
    case TechniqueId::AmperometricIt: run(Of(kOrderIT)); break;
    case TechniqueId::Be: run(Of(kOrderBE)); break;
    case TechniqueId::Hmv: run(Of(kOrderHMV)); break;
    case TechniqueId::Impedance:
        // Asks for exactly 2200 in the setup set, unlike the other model tests here, which cover a
        // range.
        run(s.InstrumentModel == 2200 ? Of(kOrderIMP2200) : Of(kOrderIMP)); break;
    case TechniqueId::Cp: run(Of(kOrderCP)); break;
    case TechniqueId::Psa: run(Of(kOrderPSA)); break;
    case TechniqueId::ImpedanceTime: run(Of(kOrderIMPT)); break;
    case TechniqueId::Dpa: run(Of(kOrderDPA)); break;
    case TechniqueId::Tpa: run(Of(kOrderTPA)); break;
    case TechniqueId::Ddpa: run(Of(kOrderDDPA)); break;
    case TechniqueId::CpCurrentRamp: run(Of(kOrderCPCR)); break;
    case TechniqueId::Dnpv: run(Of(kOrderDNPV)); break;
    case TechniqueId::ProbeImage: run(Of(kOrderSECM)); break;
    case TechniqueId::ProbeApproach: run(Of(kOrderPAC)); break;
    case TechniqueId::ProbeScan: run(Of(kOrderPSC)); break;
    case TechniqueId::Ocpt: run(Of(kOrderOCPT)); break;
    case TechniqueId::SweepStep: {
        // The display form picks one of twelve segments, sweeps and steps in turn, or a wider
        // selection.
        const int sel = Disp::DisplayForm(d);
        // Forms 0 to 11 map in pairs to the six table rows. Form 4 is even and prints sweep row 4
        // / 2 = 2 (SweepInitE3), and form 5 is odd and prints step row 5 / 2 = 2 (StepE3,
        // StepTime3). Forms outside the range skip the segment's lines and print only the common
        // ones below.
        if (sel >= 0 && sel <= 11) {
            if (sel % 2 == 0) {
                RunPrinter(dc, "PrintRowInitE", sel / 2);
                RunPrinter(dc, "PrintRowFinalE", sel / 2);
                RunPrinter(dc, "PrintRowScanRate", sel / 2);
                RunPrinter(dc, "PrintSampleInterval");
            } else {
                RunPrinter(dc, "PrintRowStepE", sel / 2);
                RunPrinter(dc, "PrintRowStepTime", sel / 2);
                RunPrinter(dc, "PrintStepSampleInterval");
            }
        }
        // Common to all selections. The segment line comes last and names the selection, by title
        // for the combined ones and by number otherwise.
        for (const char* n :
             {"PrintRdeRateIfOn", "PrintQuietTime", "PrintSensitivity", "PrintSegmentSelection"})
            RunPrinter(dc, n);
        break;
    }
    case TechniqueId::ImpedancePotential: run(Of(kOrderIMPE)); break;
    case TechniqueId::MultiStep:
        // A step without a time is skipped but keeps its number: if StepTime2 is 0, E1 and T1 are
        // followed by E3 and T3.
        for (int i = 0; i < 6; ++i)
            if (T(d, i) > 0) RunPrinter(dc, "PrintStepE", i), RunPrinter(dc, "PrintStepT", i);
        // Steps 7 to 12 are stored in the sweep rows, start values as potentials and final values
        // as times, so the test for a used step reads B instead of T.
        for (int i = 0; i < 6; ++i)
            if (B(d, i) > 0) RunPrinter(dc, "PrintStepE7", i), RunPrinter(dc, "PrintStepT7", i);
        for (const char* n : {"PrintCycle", "PrintSampleIntervalTime", "PrintRdeRateIfOn",
                              "PrintQuietTime", "PrintSensitivity"})
            RunPrinter(dc, n);
        break;
    case TechniqueId::Qcm: run(Of(kOrderQCM)); break;
    case TechniqueId::SpecialStep:
        // Up to six steps, with a sample width after every second one.
        for (int i = 0; i < 6; ++i) {
            // Written as a negated comparison so that a time that is not a number is skipped as
            // well. It also skips the sample width belonging to the step.
            if (!(T(d, i) > 0)) continue;
            RunPrinter(dc, "PrintStepE", i);
            RunPrinter(dc, "PrintStepT", i);
            // The width closes a pair of steps: i = 1, 3 and 5 print Smpl Width 2, 4 and 6, read
            // from SweepRate2, 4 and 6.
            if (i % 2 == 1) RunPrinter(dc, "PrintStepSampleWidth", i);
        }
        for (const char* n : {"PrintCycle", "PrintRdeRateIfOn", "PrintQuietTime", "PrintSensitivity"})
            RunPrinter(dc, n);
        break;
    case TechniqueId::MultiCurrentStep:
        // The StepE values are currents in this technique, so they go through PrintStepCurrent,
        // which labels them i1 to i6 in amperes.
        for (int i = 0; i < 6; ++i)
            if (T(d, i) > 0) RunPrinter(dc, "PrintStepCurrent", i), RunPrinter(dc, "PrintStepT", i);
        for (const char* n : {"PrintCycle", "PrintHighELimit", "PrintLowELimit",
                              "PrintSampleIntervalTime", "PrintRdeRateIfOn"})
            RunPrinter(dc, n);
        break;
    case TechniqueId::Ipad:
        // The same six-step listing as in the multi-step technique, without the second half from
        // the sweep rows.
        for (int i = 0; i < 6; ++i)
            if (T(d, i) > 0) RunPrinter(dc, "PrintStepE", i), RunPrinter(dc, "PrintStepT", i);
        for (const char* n : {"PrintCycle", "PrintRdeRateIfOn", "PrintQuietTime", "PrintSensitivity"})
            RunPrinter(dc, n);
        break;
    case TechniqueId::SurfacePatterning: run(Of(kOrderSPC)); break;
    case TechniqueId::CpSonic: run(Of(kOrderSONIC)); break;
    case TechniqueId::Noise: run(Of(kOrderECN)); break;
    case TechniqueId::Sampling: run(Of(kOrderSMPL)); break;
    case TechniqueId::SurfaceInterrogation: {
        // Substrate block, then probe block, each by the setup set's sweep or step mode.
        auto block = [&](bool sweep, float initE, float finalE, float rateOrWidth, float interval,
                         float segment, float quiet, int sensExp) {
            // The numbers travel as the printer's argument because the two electrodes keep them in
            // different fields. A float passes through the double parameter and back unchanged.
            RunPrinter(dc, "PrintValueInitE", initE);
            RunPrinter(dc, "PrintValueFinalE", finalE);
            // One parameter carries either a rate or a pulse width, and `sweep` decides under
            // which label it is printed. Callers have to pass the field that fits the flag.
            RunPrinter(dc, sweep ? "PrintValueScanRate" : "PrintValuePulseWidth", rateOrWidth);
            RunPrinter(dc, "PrintValueSampleInterval", interval);
            RunPrinter(dc, "PrintValueSegment", segment);
            RunPrinter(dc, "PrintValueQuietTime", quiet);
            // Here the argument is used as an integer exponent. The callers pass the sensitivity
            // index plus 1, so index 5 prints 1e-6.
            RunPrinter(dc, "PrintSensitivityExponent", sensExp);
        };
        // The mode comes from the setup set while the printed numbers come from the drawn data. A
        // mode other than 0 or 1 prints neither a heading nor a block.
        if (Disp::SubstrateStepMode(s) == 0) {
            line("Substrate Sweep:");
            // The substrate sweep takes sweep row 1 and has its sampling interval in
            // SampleInterval2.
            block(true, A(d, 0), B(d, 0), C(d, 0), d.SampleInterval2, Disp::Segments(d),
                  d.QuietTime, d.SensitivityIndex + 1);
        } else if (Disp::SubstrateStepMode(s) == 1) {
            line("Substrate Step:");
            // For a step the first row's start and final values still apply, but the pulse width
            // takes the place of the rate and step time 1 that of the sampling interval.
            block(false, A(d, 0), B(d, 0), d.PulseWidth, T(d, 0), Disp::Segments(d), d.QuietTime,
                  d.SensitivityIndex + 1);
        }
        // Tested separately from the substrate, so either electrode can sweep while the other
        // steps.
        if (Disp::ProbeStepMode(s) == 0) {
            line(" ");
            line("Probe Sweep:");
            // The probe's settings sit in fields that other techniques use differently:
            // SampleWidth is its sampling interval, Cycles2 its segment count and RunDuration its
            // quiet time. Sweep row 2 holds its potentials and rate, and SensitivityIndex2 its
            // sensitivity.
            block(true, A(d, 1), B(d, 1), C(d, 1), d.SampleWidth, d.Cycles2, Disp::RunDuration(d),
                  d.SensitivityIndex2 + 1);
        } else if (Disp::ProbeStepMode(s) == 1) {
            line("Probe Step:");
            // Differs from the probe sweep in two arguments: PulseWidth2 replaces the rate and
            // step time 2 replaces the sampling interval.
            block(false, A(d, 1), B(d, 1), d.PulseWidth2, T(d, 1), d.Cycles2, Disp::RunDuration(d),
                  d.SensitivityIndex2 + 1);
        }
        break;
    }
    case TechniqueId::FtAcv: run(Of(kOrderFTACV)); break;
    case TechniqueId::ZProbe: run(Of(kOrderZCCC)); break;
    case TechniqueId::CpChargeDischarge: run(Of(kOrderCPCD)); break;
    case TechniqueId::AcAmperometry: run(Of(kOrderACTB)); break;
    case TechniqueId::Gitt: run(Of(kOrderGITT)); break;
    case TechniqueId::Pitt: run(Of(kOrderPITT)); break;
    default: break;  // 35, 40 and ids outside the catalogue print no parameter line
    }
}
