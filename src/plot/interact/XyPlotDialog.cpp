/*
 * Runs the X-Y Plot dialog: editor text becomes points, and points and texts go to and from ".xy"
 * files. Plot, overlay, parallel and save put the editor text in m_strRest and let ParseData cut
 * it into lines, which ParseLine turns into pairs in m_x and m_y. Read fills the same arrays
 * straight from a file, without parsing the editor text. The dialog draws nothing itself: it ends
 * with request flags set, and the caller acts on them.
 */
#include "plot/interact/XyPlotDialog.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

#include "datafile/FileCommands.h"
#include "platform/BinaryFile.h"
#include "platform/Ui.h"
#include "plot/interact/FontRow.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/XyFile.h"

using namespace Graphics;

namespace {

// Plain range tests, so the result does not depend on the locale. The letter e is kept for
// exponents such as 1e-3.
bool Kept(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// The token's number characters, or "" when two separate runs of them both hold a digit
// (the line "1, 2, 3" must not become the point (1, 23)).
std::string Filtered(const std::string& token) {
    // Other characters are dropped: "x=1" gives "1" and " 2 V" gives "2", while " 2, 3" has two
    // runs with digits and gives "".
    std::string out;
    int runsWithDigit = 0;
    bool inRun = false, runHasDigit = false;
    for (char c : token) {
        if (Kept(c)) {
            out += c;
            inRun = true;
            runHasDigit = runHasDigit || (c >= '0' && c <= '9');
        } else if (inRun) {
            runsWithDigit += runHasDigit;
            inRun = runHasDigit = false;
        }
    }
    // A run that reaches the end of the token has no following character to close it, so it is
    // counted here.
    runsWithDigit += runHasDigit;
    return runsWithDigit > 1 ? std::string() : out;
}

// The longest leading decimal number, 0 when there is none (whatever the locale).
float LeadingNumber(const std::string& s) {
    const char* p = s.c_str();
    // from_chars takes no leading plus sign, so one is skipped, but only before a digit or a
    // point; "+-5" is left as it is and gives 0.
    if (*p == '+' && (p[1] == '.' || (p[1] >= '0' && p[1] <= '9'))) ++p;
    double v = 0;
    // Reads as far as the text is a number, so "1.5e3e" gives 1500. When nothing can be read, v
    // keeps its 0.
    std::from_chars(p, s.c_str() + s.size(), v);
    return float(v);
}

size_t SeparatorIn(const std::string& line) {
    // The order is a priority, not a position: "1, 2" is split at the comma although it also holds
    // a space.
    for (char c : {',', '\t', ' '}) {
        const size_t at = line.find(c);
        // A separator in first place leaves no X text, so it is passed over; ",1" has no other and
        // the line is refused.
        if (at != std::string::npos && at > 0) return at;
    }
    return std::string::npos;
}

}  // namespace

// Each entry field is tied to its member by pointer, so the members must live as long as the
// dialog. The buttons carry only an id, which OnCommand turns into an action.
CXYPlot::CXYPlot() : Dialog(kDlgXyPlot, kCaptionXyPlot, 330, 250) {
    // clang-format off
    AddCheck("&Linear Curve Fitting", kIdXyFit, &m_bFit, 1);
    AddText("&Header:", kIdXyHeader, &m_strHeader, 2).maxChars = 255;
    AddText("&Note:", kIdXyNote, &m_strNote, 3).maxChars = 266;
    AddText("&X Axis Title:", kIdXyXTitle, &m_strXTitle, 4).maxChars = 60;
    AddText("&Unit:", kIdXyXUnit, &m_strXUnit, 5).maxChars = 20;
    AddText("Uni&t:", kIdXyYUnit, &m_strYUnit, 6).maxChars = 20;
    AddMultiLine(kIdXyEditor, &m_strData, 7, false, 4095).label = "X, Y Data Array &Editor:";
    AddText("&Y Axis Title:", kIdXyYTitle, &m_strYTitle, 8).maxChars = 60;
    // clang-format on
    AddButton("&Plot", kIdXyPlot);
    AddButton("&Overlay Plot", kIdXyOverlay);
    AddButton("P&arallel Plot", kIdXyParallel);
    AddButton("&Read", kIdXyRead);
    AddButton("&Save", kIdXySave);
    AddButton("Help", kIdHelp);
}

// The codes pick the message; an unknown code returns before the beep. Code 1 needs m_nLine and
// m_strLine still set to the refused line.
void CXYPlot::ShowError(int code) {
    std::string text;
    switch (code) {
    case 1: {
        // Sized from the line itself, since a single line can be as long as the whole editor text.
        std::vector<char> buf(m_strLine.size() + 64);
        std::snprintf(buf.data(), buf.size(), kXyLineError, m_nLine, m_strLine.c_str());
        text = std::string(buf.data()) + kXyBothValues;
        break;
    }
    case 2: text = kXyNoData; break;
    case 3: text = kXyNoPresentData; break;
    case 7: text = kXyNotXyFile; break;
    case 8: text = kXyNeedsExtension; break;
    case 9: text = kXyFileExists; break;
    default: return;
    }
    MessageBeep(MB_ICONWARNING);
    ShowMessage(text, kCaptionXyError, MB_OK | MB_ICONWARNING);
}

// Adds one pair or nothing: both tokens are checked before either array grows, so m_x, m_y and
// m_nPoints stay in step. An empty line is accepted and adds no point.
int CXYPlot::ParseLine() {
    m_strXToken.clear();
    m_strYToken.clear();
    // The editor's lines end in CR LF.
    if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
    const std::string& line = m_strLine;
    if (line.empty()) return 1;
    const size_t sep = SeparatorIn(line);
    if (sep == std::string::npos) {
        ShowError(1);
        return 0;
    }
    m_strXToken = Filtered(line.substr(0, sep));
    m_strYToken = Filtered(line.substr(sep + 1));
    if (m_strXToken.empty() || m_strYToken.empty()) {
        ShowError(1);
        return 0;
    }
    m_x.push_back(LeadingNumber(m_strXToken));
    m_y.push_back(LeadingNumber(m_strYToken));
    ++m_nPoints;
    return 1;
}

// Uses up m_strRest, so the caller must fill it anew before each call. The old points are cleared
// first, and success can still mean zero points, which the callers test for themselves.
int CXYPlot::ParseData() {
    m_nLine = 0;
    m_nPoints = 0;
    m_x.clear();
    m_y.clear();
    for (;;) {
        // Blank lines are counted too, so the number in the error box is the line's place in the
        // editor.
        ++m_nLine;
        const size_t lf = m_strRest.find('\n');
        // The last line needs no line feed. Text that ends in one leaves an empty remainder here,
        // which ParseLine accepts.
        if (lf == std::string::npos) {
            m_strLine = m_strRest;
            m_strRest.clear();
            return ParseLine();
        }
        m_strLine = m_strRest.substr(0, lf);
        m_strRest.erase(0, lf + 1);
        if (!ParseLine()) return 0;
    }
}

void CXYPlot::OnCommand(int id) {
    switch (id) {
    case kIdXyPlot: OnPlot(nullptr); break;
    case kIdXyOverlay: OnPlot(&m_bOverlay); break;
    case kIdXyParallel: OnPlot(&m_bParallel); break;
    case kIdXyRead: OnRead(); break;
    case kIdXySave: OnSave(); break;
    case kIdHelp: ShowDialogHelp(*this); break;
    default: break;
    }
}

// The request is the flag to raise for an overlay or parallel plot, or null for a plain one. Those
// two always parse, so an empty editor clears the points and ends in error 3.
void CXYPlot::OnPlot(int* request) {
    m_strRest = GetDlgItemText(kIdXyEditor);
    // Plot with an empty editor shows the points parsed or read last.
    if ((request || !m_strRest.empty()) && !ParseData()) return;
    if (m_nPoints < 1) {
        ShowError(3);
        return;
    }
    // Set before OnOK, which either ends the dialog with the flags in place or takes them back
    // when a field is refused.
    m_bPlot = 1;
    if (request) *request = 1;
    OnOK();
}

// Serves both the OK button and OnPlot. Pressed directly it leaves m_bPlot at 0, so the caller
// stores the texts and draws nothing.
void CXYPlot::OnOK() {
    if (!UpdateData(true)) {
        // A refused value keeps the dialog open; no plot is left pending for a later OK.
        m_bPlot = m_bOverlay = m_bParallel = 0;
        return;
    }
    EndDialog(IDOK);
}

// The dialog is changed only after the file has passed the extension, the opening and the layout
// checks; until then each exit leaves the points and the editor as they were.
void CXYPlot::OnRead() {
    FileChoice choice;
    choice.filters = kXyDataFilter;
    choice.initialPath = m_strInitialFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    if (DataFileDoc::ExtensionOf(path) != ".xy") {
        ShowError(7);
        return;
    }
    std::vector<uint8_t> bytes;
    FileOpenStatus why = FileOpenStatus::Ok;
    if (!ReadRegularFile(path, XyFile::kMaxFileBytes, bytes, &why)) {
        // A pipe, a device, a folder or a file far too large is no ".xy" file.
        if (why == FileOpenStatus::CannotOpen)
            ShowMessage(kCannotRead, "Error", MB_OK | MB_ICONWARNING);
        else
            ShowError(7);
        return;
    }
    XyContent c;
    if (!XyFile::Read(bytes, m_nTypeCode, c)) {
        ShowError(7);
        return;
    }
    m_strFileName = DataFileDoc::FileNameOf(path);
    m_nVersion = c.version;
    m_x = c.x;
    m_y = c.y;
    m_nPoints = int(c.x.size());
    // Must follow the order of the texts in the file; OnSave uses the same list.
    const int ids[7] = {kIdXyEditor, kIdXyXTitle, kIdXyXUnit, kIdXyYTitle,
                        kIdXyYUnit,  kIdXyHeader, kIdXyNote};
    for (int k = 0; k < 7; ++k) SetDlgItemText(ids[k], c.texts[k]);
    m_bFit = c.fit;
    CheckDlgButton(kIdXyFit, c.fit);
}

// The editor has to parse and give at least one point before a name is asked for, so the pairs in
// the file match the editor text stored with them.
void CXYPlot::OnSave() {
    m_strRest = GetDlgItemText(kIdXyEditor);
    if (!ParseData()) return;
    if (m_nPoints < 1) {
        ShowError(2);
        return;
    }
    FileChoice choice;
    choice.filters = kXyDataFilter;
    choice.initialPath = m_strInitialFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    std::string path = answer.paths[0];
    const std::string ext = DataFileDoc::ExtensionOf(path);
    std::error_code ec;
    if (ext.empty()) {
        path += ".xy";
        // The added extension names another file than the one chosen, so an existing one is
        // refused: "data" fails when data.xy is there, while choosing data.xy itself replaces it.
        if (std::filesystem::exists(path, ec)) {
            ShowError(9);
            return;
        }
    } else if (ext != ".xy") {
        ShowError(8);
        return;
    }
    m_strFileName = DataFileDoc::FileNameOf(path);
    XyContent c;
    c.x = m_x;
    c.y = m_y;
    const int ids[7] = {kIdXyEditor, kIdXyXTitle, kIdXyXUnit, kIdXyYTitle,
                        kIdXyYUnit,  kIdXyHeader, kIdXyNote};
    for (int k = 0; k < 7; ++k) c.texts[k] = GetDlgItemText(ids[k]);
    c.fit = IsDlgButtonChecked(kIdXyFit);
    // Written beside the old file and renamed over it: a failed write leaves it whole.
    const std::vector<uint8_t> bytes = XyFile::Write(c, m_nTypeCode);
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        ShowMessage(kCannotWrite, "Error", MB_OK | MB_ICONWARNING);
}
