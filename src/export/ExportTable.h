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
inline constexpr const char* kScreenSeparator = ",  ";

inline constexpr const char* kMonths[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May ", "June ",
                                            "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. "};
inline constexpr const char* kModelLetters[7] = {"", "A", "B", "C", "D", "E", "F"};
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
inline constexpr int kProcFourier = 15;

inline constexpr const char* kFitTableHead =
    "Fitting data:                          fk          fb(Eo)        alpha";
inline constexpr const char* kZReal = "Z'/ohm";
inline constexpr const char* kZImag = "Z\"/ohm";
}  // namespace ExportTexts
