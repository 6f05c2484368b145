#pragma once
// Control ids, captions and fixed texts of the text export and the data listing.

namespace ExportIds {
inline constexpr int IDD_DATA_LIST = 195;
inline constexpr int IDD_TEXT_FORMAT = 196;
inline constexpr int IDD_ANALYTICAL_REPORT = 197;
inline constexpr int IDC_LISTING = 349;
inline constexpr int IDC_MEMO = 287, IDC_PARAMETERS = 288, IDC_RESULTS = 289, IDC_NUMERIC_DATA = 290;
inline constexpr int IDC_SIG_FIGURES = 541, IDC_NANOSCOPE = 1049, IDC_EXCEL_3D = 1054;
inline constexpr int IDC_POINT_INTERVAL = 1055;
inline constexpr int IDC_SEP_COMMA = 201, IDC_SEP_TAB = 202, IDC_SEP_SPACE = 203, IDC_SEP_LINEFEED = 204;
inline constexpr int IDC_DIGISIM = 1110, IDC_IMP_3COL = 1194, IDC_CHARGE = 1554;
inline constexpr int IDC_SEG_SEPARATOR = 1604, IDC_TIME = 1603, IDC_BATTERY = 1631;
inline constexpr int IDC_CHARGE_RESET = 1695, IDC_COMPARE = 1742, IDC_SEG_FROM = 273;
inline constexpr int IDC_SEG_TO = 274, IDC_CV_SELECTED = 1756, IDC_MOTT_SCHOTTKY = 1792;
inline constexpr int IDC_HELP_BUTTON = 9;
}  // namespace ExportIds

namespace ExportTexts {
inline constexpr const char* kDataListCaption = "Data List";
inline constexpr const char* kTextFormatCaption = "Text File Format";
inline constexpr const char* kReportCaption = "Analytical Report";
inline constexpr const char* kCannotWrite = "Can not open file for write";
// A name the user gave that holds something other than a plain file: the name, then what.
inline constexpr const char* kNotReplaced = "%s: %s. It was left as it is; nothing was written.";
// A text file whose write failed: its name and the reason; a file there before is kept.
inline constexpr const char* kNotWritten =
    "Can not open file for write.\n%s: %s. A file there before is kept as it was.";
inline constexpr const char* kScreenSeparator = ",  ";

inline constexpr const char* kMonths[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May ", "June ",
                                            "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. "};
inline constexpr const char* kModelLetters[7] = {"", "A", "B", "C", "D", "E", "F"};
// The header line of a run whose readings passed the converter's overflow level.
inline constexpr const char* kOverflowLine = "Overflow!";
// The header line of a run whose readings came out of the instrument's form, and the results'
// line that says how many of them the results left out.
inline constexpr const char* kBadReadingsLine = "Bad readings!";
// The header line of a run stopped before its planned end.
inline constexpr const char* kEndedEarlyLine = "Run ended early";
inline constexpr const char* kBadLeftOutOne = "1 bad reading left out";
inline constexpr const char* kBadLeftOut = "%d bad readings left out";
inline constexpr const char* kBadLeftOutOf = "%d of %d bad readings left out";
// The processing history in the order the header lists it (semi-derivative before
// semi-integral) with the index of its flag in m_bProc.
struct HistoryLine {
    int flag;
    const char* text;
};
// clang-format off
inline constexpr HistoryLine kHistory[18] = {
    {0,  "Data Proc:  Smoothing"},
    {1,  "Data Proc:  1st Derivative"},
    {2,  "Data Proc:  2nd Derivative"},
    {3,  "Data Proc:  3rd Derivative"},
    {4,  "Data Proc:  4th Derivative"},
    {5,  "Data Proc:  5th Derivative"},
    {6,  "Data Proc:  Integration"},
    {8,  "Data Proc:  Semi-Derivative"},
    {7,  "Data Proc:  Semi-Integral"},
    {9,  "Data Proc:  Interpolation"},
    {10, "Data Proc:  Baseline"},
    {11, "Data Proc:  Data Point Removing"},
    {12, "Data Proc:  Data Point Modifying"},
    {13, "Data Proc:  Background Subtraction"},
    {14, "Data Proc:  Signal Averaging"},
    {15, "Data Proc:  Fourier Spectra"},
    {16, "Data Proc:  X Math Operation"},
    {17, "Data Proc:  Y Math Operation"},
};
// clang-format on
inline constexpr int kProcIntegration = 6;
inline constexpr int kProcPointRemoving = 11;
inline constexpr int kProcYMath = 17;
// The line that carries the chain of steps behind the signal (after the history lines).
inline constexpr const char* kQuantityLine = "Data Proc:  Quantity: ";
inline constexpr const char* kChainMark = " (chain ";
inline constexpr int kProcFourier = 15;

inline constexpr const char* kFitTableHead =
    "Fitting data:                          fk          fb(Eo)        alpha";
inline constexpr const char* kZReal = "Z'/ohm";
inline constexpr const char* kZImag = "Z\"/ohm";

// The battery test's summaries and hold-time section.
inline constexpr const char* kBatterySummary =
    "Time/sec, Potential/V, Step, Cycle, Current/A, Charge Capacity (Ah), Discharge Capacity (Ah), "
    "Charge Energy (Wh), Discharge Energy (Wh), dV/dt(V/s), dt/dV(s/V)";
inline constexpr const char* kCycleSummary =
    "Cycle, Charge Capacity (Ah), Discharge Capacity (Ah), Chrg_Q/Dis_Q, Charge Energy (Wh), "
    "Discharge Energy (Wh), Chrg_Wh/Dis_Wh, Chrg_E(V), Dis_E(V) ";
inline constexpr const char* kHoldTimeCaption = "Hold Time/sec, Current/A";

// The fixed head of a probe image listing for microscope software.
// clang-format off
inline constexpr const char* kNanoscopeHeader[] = {
    "Data_File",
    "z_average[0] =  0",
    "z_average[1] =  0",
    "z_average[2] =  0",
    "z_average[3] =  0",
    "number_of_samples =     200",
    "scan_size =",
    "z_scale =",
    "z_angstroms/d-a =       1.0000000E+000",
    "z_angstroms/volt =      3.500000E+001",
    "xy_angstroms/volt =     7.500000E+001",
    "setpoint = 1.000000E+000",
    "bias_voltage = 1.500000E+000",
    "time =  Thu Jan 28 10:05:00 1992",
    "label = Cr Image",
    "z_nanoamps/lsb =        0.000000E+000",
    "z_angstroms/logI =      1.000000E+000",
    "current-image = 0",
    "log_input =     0",
    " ",
};
// clang-format on

// The sections of Fourier-transform AC voltammetry.
inline constexpr const char* kAbsoluteAcv = "Absolute ACV data: E/V, i/A";
inline constexpr const char* kDcVoltammetry = "DC Voltammetry data: E/V, i/A";
// clang-format off
inline constexpr const char* kHarmonicTitles[6] = {
    "First harmonic ACV data: E/V, i/A",
    "Second harmonic ACV data: E/V, i/A",
    "Third harmonic ACV data: E/V, i/A",
    "Fourth harmonic ACV data: E/V, i/A",
    "Fifth harmonic ACV data: E/V, i/A",
    "Sixth harmonic ACV data: E/V, i/A",
};
// clang-format on
}  // namespace ExportTexts
