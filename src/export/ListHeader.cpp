// The header section: date, technique, file, data source, model, history, texts.
#include "app/NoteMarks.h"
#include "export/ExportTable.h"
#include "export/ListData.h"
#include "results/ProcessedQuantity.h"
#include "platform/TextFormat.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

// One row per technique. MakeTechniqueName matches id against m_iTechnique and picks one of the
// three names. A null in polar or strip is a normal entry, not an error: the choice then falls
// through to the next name.
struct TechniqueNames {
    int id;
    // Must be set in every row, because it is assigned to a std::string with no null check.
    const char* plain;
    const char* polar;  // null: the plain name
    const char* strip;  // null: the plain name
};

// clang-format off
const TechniqueNames kNames[] = {
    {0,  "Cyclic Voltammetry",                   nullptr, "Cyclic Stripping Voltammetry"},
    {1,  "Linear Sweep Voltammetry",             nullptr, "Linear Sweep Stripping Voltammetry"},
    {2,  "Staircase Voltammetry",                "Sampled Current Polarography", "Staircase Stripping Voltammetry"},
    {3,  "Tafel Plot",                           nullptr, nullptr},
    {4,  "Chronoamperometry",                    nullptr, nullptr},
    {5,  "Chronocoulometry",                     nullptr, nullptr},
    {6,  "Differential Pulse Voltammetry",       "Differential Pulse Polarography", "Differential Pulse Stripping Voltammetry"},
    {7,  "Normal Pulse Voltammetry",             "Normal Pulse Polarography", "Normal Pulse Stripping Voltammetry"},
    {8,  "Square Wave Voltammetry",              nullptr, "Square Wave Stripping Voltammetry"},
    {9,  "A.C. Voltammetry",                     "A.C. Polarography", "A.C. Stripping Voltammetry"},
    {10, "2nd Harmonic A.C. Voltammetry",        "2nd Harmonic A.C. Polarography", "2nd Harmonic A.C. Stripping Voltammetry"},
    {11, "Amperometric i-t Curve",               nullptr, nullptr},
    {12, "Bulk Electrolysis with Coulometry",    nullptr, nullptr},
    {13, "Hydrodynamic Modulation Voltammetry",  nullptr, nullptr},
    {14, "A.C. Impedance",                       nullptr, nullptr},
    {15, "Chronopotentiometry",                  nullptr, nullptr},
    {16, "Potentiometric Stripping Analysis",    nullptr, nullptr},
    {17, "Impedance - Time",                     nullptr, nullptr},
    {18, "Differential Pulse Amperometry",       nullptr, nullptr},
    {19, "Triple Pulse Amperometry",             nullptr, nullptr},
    {20, "Double Differential Pulse Amperometry", nullptr, nullptr},
    {21, "Chronopotentiometry with Current Ramp", nullptr, nullptr},
    {22, "Differential Normal Pulse Voltammetry", "Differential Normal Pulse Polarography", "Differential Normal Pulse Stripping Voltammetry"},
    {23, "Scanning Electrochemical Microscope",  nullptr, nullptr},
    {24, "Probe Approach Curve",                 nullptr, nullptr},
    {25, "Probe Scan Curve",                     nullptr, nullptr},
    {26, "Open Circuit Potential - Time",        nullptr, nullptr},
    {27, "Sweep-Step Functions",                 nullptr, nullptr},
    {28, "Impedance - Potential",                nullptr, nullptr},
    {29, "Multi-Potential Steps",                nullptr, nullptr},
    {30, "Quartz Crystal Microbalance",          nullptr, nullptr},
    {31, "Special Step Functions",               nullptr, nullptr},
    {32, "Multi-Current Steps",                  nullptr, nullptr},
    {33, "Integrated Pulse Amperometric Detection", nullptr, nullptr},
    {34, "Surface Patterned Conditioning",       nullptr, nullptr},
    {35, "Square Wave Generator",                nullptr, nullptr},
    {36, "CP with Sonic",                        nullptr, nullptr},
    {37, "Electrochemical Noise Measurement",    nullptr, nullptr},
    {38, "Sample Scheme",                        nullptr, nullptr},
    {39, "Surface Interrogation SECM",           nullptr, nullptr},
    {40, "LVDT",                                 nullptr, nullptr},
    {41, "Fourier Transform AC Voltammetry",     nullptr, nullptr},
    {42, "Z Probe Constant Current Control",     nullptr, nullptr},
    {43, "Chronopotentiometry",                  nullptr, nullptr},
    {44, "Z Probe Constant Current Control",     nullptr, nullptr},
};
// clang-format on

// Upper case of ASCII and Latin-1 letters, whatever the process locale says.
std::string UpperName(const std::string& utf8) {
    // UTF-16 gives each Latin-1 letter a single unit that can be shifted, whereas in UTF-8 it
    // takes two bytes.
    std::u16string u = Utf8ToUtf16(utf8);
    for (char16_t& c : u) {
        // Upper case lies 32 below lower case in both ranges: 'a' (97) becomes 'A' (65), and 0xE9
        // (é) becomes 0xC9 (É). 0xF7 is the division sign and would turn into the multiplication
        // sign 0xD7, so it is left out. 0xDF (ß) and 0xFF (ÿ) have no capital within Latin-1 and
        // stay as they are.
        if (c >= 'a' && c <= 'z') c = char16_t(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c = char16_t(c - 32);
    }
    return Utf16ToUtf8(u);
}

}  // namespace

// Sets m_strTechnique from m_iTechnique and the two mode flags. Polarography is tried before
// stripping, so with both flags set technique 6 becomes "Differential Pulse Polarography".
// Technique 8 has no polarographic name and becomes "Square Wave Stripping Voltammetry" instead.
void CListData::MakeTechniqueName() {
    for (const TechniqueNames& n : kNames) {
        if (n.id != m_iTechnique) continue;
        // Cyclic and linear sweep voltammetry have no polarographic name.
        if (m_bPolar && n.polar) m_strTechnique = n.polar;
        else if (m_bStrip && n.strip) m_strTechnique = n.strip;
        else m_strTechnique = n.plain;
        // Leaving here keeps the catalogue lookup below from replacing a name found in the table.
        return;
    }
    // A technique this table does not know yet is still named, by the catalogue.
    const TechniqueRow& row = TechniqueCatalogue::Row(m_iTechnique);
    // Same precedence as in the table: polarographic, then stripping, then the long name.
    const char* name = row.longName;
    if (m_bPolar && row.polLong) name = row.polLong;
    else if (m_bStrip && row.stripLong) name = row.stripLong;
    // A std::string must not be assigned a null pointer, so a row without a long name gives an
    // empty technique name.
    m_strTechnique = name ? name : "";
}

// Builds each line in m_szLine and hands it to EmitLine before the next one is started. Optional
// lines appear only when their flag or mark is set, so a reader cannot rely on fixed line
// positions after the first few.
void CListData::WriteHeader() {
    if (SideFormatFile()) return;
    // The range check guards the index into kMonths, where month 1 is entry 0. A month outside 1
    // to 12 is left out of the date.
    if (m_iMonth >= 1 && m_iMonth <= 12)
        m_szLine = std::string(ExportTexts::kMonths[m_iMonth - 1]) + Format("%i", m_iDay) + ", ";
    else
        m_szLine = Format("%i", m_iDay);
    // %2.2d pads to two digits, so 9:5:7 is written as 09:05:07.
    m_szLine += Format("%d   %2.2d:%2.2d:%2.2d", m_iYear, m_iHour, m_iMinute, m_iSecond);
    EmitLine();

    // Has to run before the next line, which reads the m_strTechnique it sets.
    MakeTechniqueName();
    m_szLine = m_strTechnique;
    EmitLine();

    const std::string upper = UpperName(m_strDataFile);
    m_szLine = "File: ";
    // The screen takes any name. A file gets it only if the upper-cased form, the one actually
    // written, passes IsAnsiSafe; otherwise the label stands alone.
    if (m_bScreen || IsAnsiSafe(upper)) m_szLine += upper;
    EmitLine();

    // Later matches replace earlier ones; a fit with neither source writes no line.
    const char* source = nullptr;
    // The order of these tests is the precedence. Experiment, internal dummy and fit together end
    // as "Exp_Fit", and with simulation and fit both set the result is "Sim_Fit" even if
    // experiment is set too.
    if (m_bExperiment) source = "Data Source:  Experiment";
    if (m_bExperiment && m_bIntDummy) source = "Data Source:  Int Dummy";
    if (m_bSimulation) source = "Data Source:  Simulation";
    if (m_bExperiment && m_bFit) source = "Data Source:  Exp_Fit";
    if (m_bSimulation && m_bFit) source = "Data Source:  Sim_Fit";
    if (source) {
        m_szLine = source;
        EmitLine();
    }

    // Entries 0 to 6 of kModelLetters are used; any other index gives an empty suffix, so the line
    // ends with the model number.
    const char* letter =
        m_iModelLetter >= 0 && m_iModelLetter <= 6 ? ExportTexts::kModelLetters[m_iModelLetter] : "";
    m_szLine = Format("Instrument Model:  QEL%d%s", m_iModelNo, letter);
    EmitLine();

    if (m_b4Electrode) {
        m_szLine = "4-electrode";
        EmitLine();
    }
    if (m_bOverflow) {
        m_szLine = ExportTexts::kOverflowLine;
        EmitLine();
    }
    // The marks are searched for in the stored note, while the Note line further down prints the
    // text returned by NoteMarks::Readable.
    if (NoteMarks::Has(m_strNote, NoteMarks::kBadLead)) {
        m_szLine = ExportTexts::kBadReadingsLine;
        EmitLine();
    }
    if (NoteMarks::Has(m_strNote, NoteMarks::kEarlyLead)) {
        m_szLine = ExportTexts::kEndedEarlyLine;
        EmitLine();
    }
    // h.flag is an index into m_bProc. Lines come out in the order of kHistory, which need not be
    // the order in which the steps were applied.
    for (const ExportTexts::HistoryLine& h : ExportTexts::kHistory) {
        if (!m_bProc[h.flag]) continue;
        m_szLine = h.text;
        EmitLine();
    }
    // The chain of steps the flags cannot hold, named, and as the file's word for a reader.
    if (ProcessingChain chain; DecodeChain(m_nQuantityChain, m_bProc, m_bProc[ExportTexts::kProcYMath] != 0, chain)) {
        // chain is filled by DecodeChain and used only when that call succeeds.
        const QuantityName q = SignalQuantity(m_iTechnique, chain, false);
        // The unit follows the title after a slash, and a quantity without a unit gets no slash.
        // The undecoded m_nQuantityChain is added in decimal.
        m_szLine = ExportTexts::kQuantityLine + q.title + (q.unit.empty() ? "" : "/" + q.unit) +
                   ExportTexts::kChainMark + std::to_string(m_nQuantityChain) + ")";
        EmitLine();
    }
    if (m_bRefElectrode) {
        m_szLine = "Ref. Electrode: " + m_strRefElectrode;
        EmitLine();
    }
    m_szLine = "Header: ";
    // Same rule as for the file name: in a file, text that fails IsAnsiSafe is dropped whole and
    // the label remains.
    if (m_bScreen || IsAnsiSafe(m_strHeader)) m_szLine += m_strHeader;
    EmitLine();
    m_szLine = "Note: ";
    const std::string note = NoteMarks::Readable(m_strNote);
    // The check is made on the readable form, since that is the text written.
    if (m_bScreen || IsAnsiSafe(note)) m_szLine += note;
    EmitLine();
    EmitLine();
}
