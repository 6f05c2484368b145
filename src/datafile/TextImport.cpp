// Text files of this system's own export read back as a data set: the listing (with or
// without its header), the DigiSim layout, and bare columns of numbers.
#include "datafile/TextImport.h"

#include <cctype>
#include <cerrno>
#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string_view>

#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/FileCommands.h"
#include "export/ExportTable.h"
#include "platform/RegularFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "results/ProcessedQuantity.h"
#include "techniques/Param26DRecord.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

bool InRange(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// One line at a time, so that a file is never held whole: the bytes of a file read in
// pieces, or a text in memory. A line is returned without its "\n" (and a "\r" before it).
class LineSource {
public:
    virtual ~LineSource() = default;
    // false at the end, or when the line is longer than any line of a listing or the file
    // cannot be read (bad() then).
    virtual bool Next(std::string& line) = 0;
    virtual bool Rewind() = 0;
    virtual uint64_t Bytes() const = 0;
    bool bad() const { return m_bad; }
    // Whether the failure was a line longer than kMaxLine (not a failed read).
    bool tooLong() const { return m_tooLong; }
    // Whether the line last returned was ended ("\n", or a "\r" the file stops after): a
    // last line without one may be a file cut short inside its last value.
    bool Ended() const { return m_ended; }

protected:
    static constexpr size_t kMaxLine = 1u << 20;
    bool m_bad = false, m_tooLong = false;
    bool m_ended = true;
};

class MemoryLines : public LineSource {
public:
    explicit MemoryLines(const std::string& text) : m_text(text) {}
    bool Next(std::string& line) override {
        if (m_done) return false;
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string::npos) {
            end = m_text.size();
            m_done = true;
        }
        if (end - m_pos > kMaxLine) {
            m_bad = m_done = m_tooLong = true;
            return false;
        }
        line.assign(m_text, m_pos, end - m_pos);
        m_ended = !m_done || (!line.empty() && line.back() == '\r');
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_pos = end + 1;
        return true;
    }
    bool Rewind() override {
        m_pos = 0;
        m_done = m_bad = m_tooLong = false;
        return true;
    }
    uint64_t Bytes() const override { return m_text.size(); }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    bool m_done = false;
};

class FileLines : public LineSource {
public:
    explicit FileLines(RegularFile& file) : m_file(file), m_buf(64 * 1024) {}
    bool Next(std::string& line) override {
        if (m_done) return false;
        line.clear();
        m_ended = true;
        for (;;) {
            if (m_at == m_end) {
                const ssize_t r = m_file.Read(m_buf.data(), m_buf.size());
                if (r < 0) {
                    m_bad = m_done = true;
                    return false;
                }
                if (r == 0) {  // the last line has no "\n"
                    m_done = true;
                    m_ended = !line.empty() && line.back() == '\r';
                    break;
                }
                m_at = 0;
                m_end = size_t(r);
            }
            const char* from = m_buf.data() + m_at;
            const void* lf = std::memchr(from, '\n', m_end - m_at);
            const size_t take = lf ? size_t(static_cast<const char*>(lf) - from) : m_end - m_at;
            if (line.size() + take > kMaxLine) {
                m_bad = m_done = m_tooLong = true;
                return false;
            }
            line.append(from, take);
            m_at += take;
            if (lf) {
                ++m_at;
                break;
            }
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    bool Rewind() override {
        m_at = m_end = 0;
        m_done = m_bad = m_tooLong = false;
        return m_file.Rewind();
    }
    uint64_t Bytes() const override { return m_file.Size(); }

private:
    RegularFile& m_file;
    std::vector<char> m_buf;
    size_t m_at = 0, m_end = 0;
    bool m_done = false;
};

// A line that begins as a row of values does (a digit, after a sign or a decimal mark): such a
// line is a row or a fault, never a line of text to pass over.
bool LooksLikeRow(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    // So does a row whose first place holds a value that is no number: "nan", "inf" or a dash
    // for a missing value. Dropped unseen, such rows would leave a gap nobody was told of.
    const size_t end = std::min(line.find_first_of(" \t,;", i), line.size());
    std::string first = line.substr(i, end - i);
    if (first == "-") return true;
    if (!first.empty() && (first[0] == '+' || first[0] == '-')) first.erase(0, 1);
    for (char& c : first) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (first == "nan" || first == "inf" || first == "infinity") return true;
    if (line[i] == '+' || line[i] == '-') ++i;
    if (i < line.size() && (line[i] == '.' || line[i] == ',')) ++i;
    return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

// The number a token spells, the whole token and nothing else; false when it is none. With
// decimal commas a token's one comma is its decimal point (a token with a point as well, or
// with two commas, spells no number).
bool TokenNumber(std::string_view token, bool decimalCommas, double& v) {
    std::string text(token);
    const size_t comma = text.find(',');
    if (decimalCommas && comma != std::string::npos) {
        if (text.find(',', comma + 1) != std::string::npos || text.find('.') != std::string::npos)
            return false;
        text[comma] = '.';
    }
    // Decimal numbers only: strtod would also take "0x10" as 16 (and "nan" or "inf", which the
    // range check after it refuses by name).
    if (text.find_first_of("xX") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return false;
    // A number too small for a double ("1e-400") comes back as 0 or a denormal: it is kept as
    // the smallest one, which no float holds, rather than read as 0 without a word.
    if (errno == ERANGE && std::fabs(v) <= DBL_MIN)
        v = std::copysign(std::numeric_limits<double>::denorm_min(), text[0] == '-' ? -1.0 : 1.0);
    return true;
}

// A float holds the value: within its range, and either 0 or no smaller than its least normal
// value (below that a data value would lose its figures or become 0).
bool FloatHolds(double v) {
    return InRange(v, -FLT_MAX, FLT_MAX) && (v == 0 || std::fabs(v) >= FLT_MIN);
}

// Calls token(text, number) for each token of a line split at ", ", ",", TAB, ";" or blanks
// (not at a comma where commas are decimal commas), with number set when the token is a
// number a float can hold (the arrays are floats); stops at the first token for which it
// returns false.
template <class Token>
void ForEachToken(const std::string& line, bool decimalCommas, Token token) {
    auto separator = [decimalCommas](char c) {
        return c == ' ' || c == '\t' || c == ';' || (c == ',' && !decimalCommas);
    };
    size_t i = 0;
    const char* text = line.c_str();
    while (i < line.size()) {
        while (i < line.size() && separator(line[i])) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && !separator(line[j])) ++j;
        const std::string_view t(text + i, j - i);
        double v = 0;
        const bool number = TokenNumber(t, decimalCommas, v) && FloatHolds(v);
        if (!token(t, number ? &v : nullptr)) return;
        i = j;
    }
}

// Values of a data line: every token a number.
bool Numbers(const std::string& line, bool decimalCommas, std::vector<double>& out) {
    out.clear();
    bool all = true;
    ForEachToken(line, decimalCommas, [&](std::string_view, const double* v) {
        if (v) out.push_back(*v);
        return all = v != nullptr;
    });
    return all && !out.empty();
}

// The first token of a line that is not a number a float can hold (empty when there is
// none), and whether any token is one: a line of text (a separator, a section's caption)
// has no number at all, a data row with a bad value has both.
std::string BadValue(const std::string& line, bool decimalCommas, bool& anyNumber) {
    anyNumber = false;
    std::string bad;
    ForEachToken(line, decimalCommas, [&](std::string_view t, const double* v) {
        if (v)
            anyNumber = true;
        else if (bad.empty())
            bad = std::string(t);
        return true;
    });
    return bad;
}

// What is wrong with a value BadValue found: no number at all, or one no float holds.
std::string BadValueText(const std::string& bad) {
    double x = 0;
    // A bad value holds a comma only where commas are decimal commas.
    const bool number = TokenNumber(bad, true, x) && !std::isnan(x);
    return Format(number ? TextImportTexts::kOutOfRange : TextImportTexts::kNotANumber, bad.c_str());
}

// A line of values only, one of which no float holds (1e308, inf, nan): a row of data with a
// bad value, not a line of text.
bool RowWithBadValue(const std::string& line, bool decimalCommas) {
    bool all = true, any = false;
    ForEachToken(line, decimalCommas, [&](std::string_view t, const double*) {
        double v = 0;
        any = true;
        return all = TokenNumber(t, decimalCommas, v);
    });
    return any && all;
}

// Printable ASCII and tabs: what the listing's separators and captions are made of. Other bytes
// among the rows are no part of a listing.
bool IsPlainText(const std::string& line) {
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 || u > 0x7E) && c != '\t' && c != '\r') return false;
    }
    return true;
}

// What the columns of three bare columns are read as, by the technique taken for them.
const char* BareColumnNames(int id) {
    using namespace TextImportTexts;
    switch (id) {
    case TechniqueId::Tafel: return kBareTafelColumns;
    case TechniqueId::Be: return kBareBulkColumns;
    case TechniqueId::ImpedanceTime: return kBareImpedanceTimeColumns;
    case TechniqueId::ImpedancePotential: return kBareImpedancePotentialColumns;
    default: return kBareImpedanceColumns;
    }
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// The header lines of a listing this program writes. They carry file paths and the user's
// header and note, any of which may hold a '/', so none of them is taken for column captions.
bool IsListingHeaderLine(const std::string& line) {
    static const char* const kLabels[] = {"File:",   "Data Source:", "Instrument Model:",
                                          "Header:", "Note:",        "Ref. Electrode:",
                                          "Data Proc:"};
    for (const char* label : kLabels)
        if (line.compare(0, std::strlen(label), label) == 0) return true;
    return false;
}

std::vector<std::string> Captions(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        cur = Trim(cur);
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    // A listing written with blanks between its values has one blank between its captions
    // too. Every caption names its unit after a "/" (a unit with a blank stands in brackets),
    // so a word without one belongs to the caption that follows ("Fitting Current/A").
    const bool blanks = line.find_first_of(",;\t") == std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        if (c == ',' || c == '\t' || c == ';') {
            flush();
        } else if (c == ' ' && ((blanks && depth == 0 && cur.find('/') != std::string::npos) ||
                                (i + 1 < line.size() && line[i + 1] == ' '))) {
            flush();
        } else {
            cur += c;
        }
    }
    flush();
    return out;
}

// What the listing's header and results record of a data set beyond its parameters: where
// the data came from, the instrument, the electrodes, the processing done, and the residual
// current a bulk electrolysis measured after its preelectrolysis. The header writes them from
// these flags and values, so they are read back into the same.
struct RecordLines {
    int source = -1;  // index into kSources
    int model = -1, letter = 0;
    bool fourElectrode = false;
    bool proc[kProcessingStepCount] = {};  // by the history's order, as the header's lines name it
    int32_t chain = 0;  // the chain of steps behind the signal, where the listing gives it
    double residue = NAN;
    int peakShape = -1;  // told by the peak lines the shape writes
    int impMode = -1;    // "Imp FT", "Imp SF", "Imp GS"
    bool interrupt = false;
    bool overflow = false;  // readings saturated the current range
    bool badReadings = false;  // readings came out of the instrument's form
    bool endedEarly = false;   // the run stopped before its planned end
    std::vector<int32_t EcParamBlock::*> modes;

    struct Source {
        const char* text;
        bool experiment, intDummy, simulation, fit;
    };
    static constexpr Source kSources[] = {
        {"Experiment", true, false, false, false}, {"Int Dummy", true, true, false, false},
        {"Simulation", false, false, true, false}, {"Exp_Fit", true, false, false, true},
        {"Sim_Fit", false, false, true, true},
    };

    void Apply(EcParamBlock& p) const {
        if (source >= 0) {
            const Source& s = kSources[source];
            p.SourceExperiment = s.experiment, p.SourceIntDummy = s.intDummy;
            Disp::SimulatedData(p) = s.simulation, Disp::FittedData(p) = s.fit;
        }
        if (model >= 0) p.DataModel = model, p.ModelLetter = letter;
        if (fourElectrode) p.FourElectrode = 1;
        for (int k = 0; k < kProcessingStepCount; ++k)
            if (proc[k]) p.*kProcessingHistory[k] = 1;
        // Read with the flags above: a word recorded with other flags names nothing.
        if (chain != 0) p.*kChainWord = chain;
        if (!std::isnan(residue)) p.ElectrolysisResult = float(residue);
        if (peakShape >= 0) p.PeakShape = peakShape;
        if (impMode >= 0) p.ImpMode = impMode;
        if (interrupt) p.IrCompMethod = 2;
        for (int32_t EcParamBlock::*flag : modes) p.*flag = 1;
    }
};

// Takes a line of the header or the results that RecordLines keeps; false for any other.
bool ReadRecordLine(const std::string& l, RecordLines& r) {
    auto after = [&](const char* label) -> const char* {
        return l.rfind(label, 0) == 0 ? l.c_str() + std::strlen(label) : nullptr;
    };
    if (const char* t = after("Data Source:")) {
        const std::string source = Trim(t);
        for (int k = 0; k < int(std::size(RecordLines::kSources)); ++k)
            if (source == RecordLines::kSources[k].text) r.source = k;
        return true;
    }
    if (const char* t = after("Instrument Model:")) {
        const std::string model = Trim(t);
        int number = 0, used = 0;
        if (std::sscanf(model.c_str(), "QEL%d%n", &number, &used) == 1 && number > 0) {
            const std::string letter = model.substr(size_t(used));
            for (int k = 0; k < 7; ++k)
                if (letter == ExportTexts::kModelLetters[k]) r.model = number, r.letter = k;
        }
        return true;
    }
    if (l == "4-electrode") return r.fourElectrode = true;
    if (l == ExportTexts::kOverflowLine) return r.overflow = true;
    if (l == ExportTexts::kBadReadingsLine) return r.badReadings = true;
    if (l == ExportTexts::kEndedEarlyLine) return r.endedEarly = true;
    if (l == "Current Interrupt iR Comp Applied") return r.interrupt = true;
    static const char* const kImpModes[] = {"Imp FT", "Imp SF", "Imp GS"};
    for (int k = 0; k < 3; ++k)
        if (l == kImpModes[k]) {
            r.impMode = k;
            return true;
        }
    for (const ExportTexts::HistoryLine& h : ExportTexts::kHistory)
        if (l == h.text) return r.proc[h.flag] = true;
    if (after(ExportTexts::kQuantityLine)) {
        // The word after the title; a line whose word holds no chain names nothing.
        const size_t at = l.rfind(ExportTexts::kChainMark);
        long long word = 0;
        char close = 0;
        if (at != std::string::npos &&
            std::sscanf(l.c_str() + at + std::strlen(ExportTexts::kChainMark), "%lld%c", &word, &close) == 2 &&
            close == ')' && word >= INT32_MIN && word <= INT32_MAX)
            r.chain = int32_t(word);
        return true;
    }
    // The peaks are measured as the shape of the Peak Definition says, and listed in its
    // terms: a half width and "Ap" for a Gaussian peak, "Ah" for a diffusive one, "Ew" for a
    // wave.
    if (after("Ehw = ") || after("Ap = "))
        r.peakShape = 0;
    else if (after("Ah = ") && r.peakShape != 0)
        r.peakShape = 1;
    else if (after("Ew = ") || after("iw = "))
        r.peakShape = 2;
    if (const char* t = after("Residue i = ")) {
        char* end = nullptr;
        const double i = std::strtod(t, &end);
        if (end != t && std::strcmp(end, "A") == 0 && InRange(i, -FLT_MAX, FLT_MAX)) r.residue = i;
        return true;
    }
    return false;
}

const char* const kMonths[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May ",  "June ",
                                 "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. "};

// "Dec. 1, 2010   08:04:05": 1 with the six words.
int ParseDate(const std::string& line, int date[6]) {
    for (int m = 0; m < 12; ++m) {
        const size_t len = std::strlen(kMonths[m]);
        if (line.compare(0, len, kMonths[m]) != 0) continue;
        int d = 0, y = 0, hh = 0, mm = 0, ss = 0;
        char tail = 0;
        if (std::sscanf(line.c_str() + len, "%d, %d %d:%d:%d%c", &d, &y, &hh, &mm, &ss, &tail) != 5)
            return 0;
        if (d < 1 || d > 31 || hh < 0 || hh > 23 || mm < 0 || mm > 59 || ss < 0 || ss > 59)
            return 0;
        const int v[6] = {y, m + 1, d, hh, mm, ss};
        std::copy(v, v + 6, date);
        return 1;
    }
    return 0;
}

struct NameRow {
    const char* name;
    int id, stripping;
};
const NameRow kLongNames[] = {
    {"Cyclic Voltammetry", 0, 0},
    {"Cyclic Stripping Voltammetry", 0, 1},
    {"Linear Sweep Voltammetry", 1, 0},
    {"Linear Sweep Stripping Voltammetry", 1, 1},
    {"Tafel Plot", 3, 0},
    {"Chronoamperometry", 4, 0},
    {"Chronocoulometry", 5, 0},
    {"Bulk Electrolysis with Coulometry", 12, 0},
    {"A.C. Impedance", 14, 0},
    {"Impedance - Time", 17, 0},
    {"Open Circuit Potential - Time", 26, 0},
    {"Impedance - Potential", 28, 0},
};

// A technique long name of the listing header: its id, -2 for a name of a technique this
// program does not offer, -1 when it is no technique name at all.
int TechniqueOfLongName(const std::string& name, int& stripping) {
    for (const NameRow& r : kLongNames)
        if (name == r.name) {
            stripping = r.stripping;
            return r.id;
        }
    for (int id = 0; id < CTechniqueName::kCount; ++id)
        for (int pol = 0; pol < 2; ++pol)
            for (int strip = 0; strip < 2; ++strip) {
                CTechniqueName n;
                n.m_nTechnique = id;
                n.m_bPolarographic = pol;
                n.m_bStripping = strip;
                n.LoadNames();
                if (!n.m_strLongName.empty() && n.m_strLongName == name) return -2;
            }
    return -1;
}

// A header value is taken only when it is a number the technique dialogs could have given:
// the widest range any offered technique (or the CV simulator) accepts for that field.
struct Label {
    const char* text;
    float EcParamBlock::*field;
    double lo, hi;
};
// clang-format off
constexpr double kE = 10, kLongTime = 1e8, kLeastStep = 1e-6;
const Label kLabels[] = {
    {"Init E (V)",                &EcParamBlock::InitE,               -kE,     kE},
    {"High E (V)",                &EcParamBlock::HighE,               -kE,     kE},
    {"Low E (V)",                 &EcParamBlock::LowE,                -kE,     kE},
    {"Final E (V)",               &EcParamBlock::FinalE,              -kE,     kE},
    {"Scan Rate (V/s)",           &EcParamBlock::ScanRate,            1e-6,    1e7},
    {"Segment",                   Disp::Member::Segments,       1,       1000000},
    {"Step",                      Disp::Member::Segments,       1,       320},
    {"Sample Interval (V)",       &EcParamBlock::SampleInterval,      0.0001,  0.064},
    {"Sample Interval (s)",       &EcParamBlock::SampleInterval,      4e-7,    20000},
    {"Data Storage Interval (s)", &EcParamBlock::SampleInterval,      0.01,    100},
    {"Center E (V)",              &EcParamBlock::CenterE,             -kE,     kE},
    {"Pulse Width (sec)",         &EcParamBlock::PulseWidth,          0.0001,  1000},
    {"Hold Time at Ef (sec)",     &EcParamBlock::PreelectrolysisTime, 0,       100000},
    {"End Current Ratio (%)",     &EcParamBlock::EndCurrentRatio,     0,       100},
    {"Preelectrolysis E (V)",     &EcParamBlock::PreelectrolysisE,    -kE,     kE},
    {"Preelectrolysis Time (s)",  &EcParamBlock::PreelectrolysisTime, 0,       100000},
    {"High Frequency (Hz)",       &EcParamBlock::HighFreq,            0.0001,  3000000},
    {"Low Frequency (Hz)",        &EcParamBlock::LowFreq,             0.00001, 100000},
    {"Amplitude (V)",             &EcParamBlock::Amplitude,           0.00005, 1.5},
    {"Frequency (Hz)",            &EcParamBlock::Frequency,           0.0001,  1000000},
    {"Incr E (V)",                &EcParamBlock::IncrE,               0.001,   0.25},
    {"Run Time (sec)",            Disp::Member::RunDuration,             0,       kLongTime},
    {"Meas Time (sec)",           &EcParamBlock::MeasTime,            0,       kLongTime},
    {"Cycles (1-10Hz)",           &EcParamBlock::Cycles1,             0,       256},
    {"Cycles (.1-1Hz)",           &EcParamBlock::Cycles2,             0,       256},
    {"Cycles (.01-.1Hz)",         &EcParamBlock::Cycles3,             0,       256},
    {"Cycles (.001-.01Hz)",       &EcParamBlock::Cycles4,             0,       256},
    {"Cycles (.0001-.001Hz)",     &EcParamBlock::Cycles5,             0,       256},
    {"Cycles (.00001-.0001Hz)",   &EcParamBlock::Cycles6,             0,       256},
    {"RDE Rate (rpm)",            &EcParamBlock::RdeRate,             0,       10000},
    {"Deposition E (V)",          &EcParamBlock::DepositionE,         -kE,     kE},
    {"Deposition Time (sec)",     &EcParamBlock::DepositionTime,      0,       100000},
    {"Precond E1 (V)",            &EcParamBlock::PrecondE1,           -kE,     kE},
    {"Precond E2 (V)",            &EcParamBlock::PrecondE2,           -kE,     kE},
    {"Precond E3 (V)",            &EcParamBlock::PrecondE3,           -kE,     kE},
    {"Precond T1 (sec)",          &EcParamBlock::PrecondT1,           0,       6400},
    {"Precond T2 (sec)",          &EcParamBlock::PrecondT2,           0,       6400},
    {"Precond T3 (sec)",          &EcParamBlock::PrecondT3,           0,       6400},
    {"Quiet Time (sec)",          &EcParamBlock::QuietTime,           0,       100000},
    {"Comp R (ohm)",              Disp::Member::PositiveFeedbackR,    0.001,   1e9},
    {"UC R (ohm)",                Disp::Member::UncompensatedR,       0,       1e9},
};
// Lines the listing writes only where the data set's mode is on: the mode comes back with them.
const struct ModeLine {
    const char* label;
    int32_t EcParamBlock::*flag;
} kModeLines[] = {
    {"Center E (V)", &EcParamBlock::InitEAtCenter}, {"RDE Rate (rpm)", &EcParamBlock::RdeRunOn},
    {"Deposition E (V)", &EcParamBlock::DepositionEOn}, {"Precond E1 (V)", &EcParamBlock::PrecondOn},
    {"Precond E2 (V)", &EcParamBlock::PrecondOn}, {"Precond E3 (V)", &EcParamBlock::PrecondOn},
};
// The DigiSim header: potentials, scan rate and cycles (two segments each, at most the
// dialogs' million segments); the sensitivity decades of the dialogs' lists.
constexpr double kDigiSimCycles = 500000;
constexpr double kSensitivityLo = 1.0011e-13, kSensitivityHi = 1;
// clang-format on

// The number after a label, which is all the text holds but for blanks around it; false when
// there is none ("0,5" is no number here: read as 0 it would be silently wrong).
bool NumberAfter(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    if (end == text) return false;
    // Too small for a double ("1e-400"): no value the header could have been written with.
    if (errno == ERANGE && std::fabs(out) <= DBL_MIN) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == 0;
}

bool Has(const std::vector<std::string>& c, const char* s) {
    return std::find(c.begin(), c.end(), s) != c.end();
}

// A caption of the part of an impedance `part` ("Z'" or "Z\""): as measured ("Z'/ohm") or as
// a processing step titled it ("Z' 2nd Derivative/(ohm/s^2)").
bool NamesPart(const std::string& caption, const std::string& part) {
    return caption.size() > part.size() && caption.compare(0, part.size(), part) == 0 &&
           (caption[part.size()] == '/' || caption[part.size()] == ' ');
}

bool HasPart(const std::vector<std::string>& c, const std::string& part) {
    return std::any_of(c.begin(), c.end(), [&](const std::string& s) { return NamesPart(s, part); });
}

int TechniqueOfCaptions(const std::vector<std::string>& c, bool finalE, bool highE) {
    if (c.empty()) return -1;
    if (c[0] == "Freq/Hz") return 14;
    if (c[0] == "time/s") return 17;
    if (c[0] == "Potential/V" && HasPart(c, "Z'")) return 28;
    if (Has(c, "log(i/A)")) return 3;
    if (c[0] == "Time/sec") {
        if (c.size() > 1 && c[1] == "Charge/C") return c.size() > 2 && c[2] == "Current/A" ? 12 : 5;
        // An open circuit potential listing has the potential alone: a further column (a
        // current) would be dropped unseen, so such captions are no listing of ours.
        if (c.size() > 1 && c[1] == "Potential/V") return c.size() == 2 ? 26 : -1;
        return 4;
    }
    if (c[0] == "Potential/V") return finalE && !highE ? 1 : 0;
    return -1;
}

// Which column carries Y and which the second signal, by caption; -1 for none.
void Columns(int id, const std::vector<std::string>& c, int& y, int& second) {
    y = 1;
    second = -1;
    if (id == TechniqueId::Be) {  // time, charge, current: the charge is the first signal
        second = 2;
        return;
    }
    for (size_t i = 2; i < c.size(); ++i) {
        const std::string& s = c[i];
        if (s == "i2/A" || s == "Voltage/V" || s == "Frequency/Hz" || NamesPart(s, "Z\"")) {
            second = int(i);
            return;
        }
    }
}

TechniqueDocWords SetDefaults(EcParamBlock& p, int id) {
    for (const ParamField& f : ParamFieldTable()) SetParamValue(p, f, f.defaultValue);
    p.TechniqueId = id;
    EcParamBlock scratch{};
    TechniqueDocWords words;
    SetDefaultParameterSets(p, scratch, 0, words);
    return words;
}

// A file that does not tell how its potentials were swept: the sweep is read off the
// potentials themselves (start, limits, first direction, turns, step) as the rows pass, and
// every row is shown, since no segment plan of the instrument's describes the rows.
struct SweepOfRows {
    long rows = 0;
    double firstX = 0, secondX = 0, lastX = 0, lo = 0, hi = 0, step = 0;
    int direction = 0, turns = 0, first = 0;

    void Add(double x) {
        if (rows == 0) {
            firstX = lo = hi = x;
        } else {
            if (rows == 1) secondX = x;
            const double d = x - lastX;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            if (d != 0) {
                const int s = d > 0 ? 1 : -1;
                if (direction == 0) {
                    first = s;
                    step = std::fabs(d);
                } else if (s != direction) {
                    ++turns;
                }
                direction = s;
            }
        }
        lastX = x;
        ++rows;
    }
    // Potentials a dialog could not have given (beyond 10 V) are no sweep to plan by, nor is a
    // step so fine that a segment would count more points than an int: the defaults stay,
    // and every row is still shown.
    void Apply(EcParamBlock& p) const {
        Disp::ScanReversed(p) = 1;
        if (rows == 0 || !InRange(lo, -kE, kE) || !InRange(hi, -kE, kE)) return;
        p.InitE = float(firstX);
        p.FinalE = float(lastX);
        p.HighE = float(hi);
        p.LowE = float(lo);
        p.InitPN = first < 0 ? 0.0f : 1.0f;
        Disp::Segments(p) = float(std::min(turns + 1, 1000000));
        if (InRange(step, kLeastStep, 2 * kE)) p.SampleInterval = float(step);
    }
    // The spacing of the first two rows (0 with fewer).
    double FirstStep() const { return rows >= 2 ? secondX - firstX : 0; }
};

// The rows kept: X, Y and the second signal, counted against the receiver's capacity as
// they come, so memory follows the data kept and never the size of the file.
struct Rows {
    std::vector<float> x, y, second;
    long limit = -1;  // rows the receiver takes; -1 before the first row
    int ycol = 1, scol = -1;
    SweepOfRows sweep;

    // 0 when the row is kept; otherwise the status that ends the import.
    DataFileStatus Add(const std::vector<double>& r) {
        if (long(x.size()) >= limit) return DataFileStatus::TooLarge;
        x.push_back(float(r[0]));
        y.push_back(ycol < int(r.size()) ? float(r[size_t(ycol)]) : 0.0f);
        if (scol >= 0) second.push_back(scol < int(r.size()) ? float(r[size_t(scol)]) : 0.0f);
        sweep.Add(r[0]);
        return DataFileStatus::Ok;
    }
};

// The points of one step of a chronoamperometry or chronocoulometry, which the results and
// the plot's step lines are read by: counted before the listing's "Step 2:" line when it has
// one, else what the run took, the pulse width in sample intervals. The values are listed to
// a few figures: where the rows are whole steps of nearly that count, the rows tell it
// exactly. Rows with no parameters are one step.
int32_t PointsPerStep(EcParamBlock& p, bool planned, long firstStepRows) {
    const long n = p.PointCount;
    if (n <= 0) return 0;
    if (!planned) {
        Disp::Segments(p) = 1;
        return int32_t(n);
    }
    if (firstStepRows > 0) return int32_t(firstStepRows);
    const double steps = std::floor(double(Disp::Segments(p)) + 0.001);
    const double planned1 = double(p.PulseWidth) / double(p.SampleInterval);
    if (!InRange(steps, 1, double(n)) || !InRange(planned1, 1, double(n) * 2)) return int32_t(n);
    const long per = long(planned1 + 0.001);
    const long whole = long(double(n) / steps);
    if (double(whole) * steps == double(n) && std::labs(whole - per) <= per / 50)
        return int32_t(whole);
    return int32_t(std::clamp(per, 1L, n));
}

// Values per array of a data set of technique `id` with a second signal or not.
long ValuesPerPoint(int id, bool secondChannel) {
    EcParamBlock q{};
    SetDefaults(q, id);
    Disp::SecondChannel(q) = secondChannel ? 1 : 0;
    q.PointCount = 1;
    return std::max(1L, StoredValuesPerArray(q));
}

// What the first pass over the lines learns: the text is checked for control characters, its
// encoding and its decimal mark are decided for the whole file (as one text would be), and
// whether every line is a row of bare numbers.
struct FirstPass {
    bool utf8 = true, any = false, allRows = true;
    std::string first;  // the first line, without a byte order mark
    // Rows whose values stand between tabs or semicolons, and rows with commas alone.
    long tabbed = 0, commaed = 0;

    // Values between tabs or semicolons may write their decimal points as commas ("0,5<TAB>
    // -9,99e-06", as spreadsheets of many countries save them): there a comma belongs to its
    // number and separates nothing. Decided by the rows of the whole file, so that a row of one
    // value ("0,25") is read as the others are, never split into two.
    bool DecimalCommas() const { return tabbed > 0 && tabbed >= commaed; }
};

DataFileStatus ScanLines(LineSource& src, FirstPass& scan, std::string& why) {
    std::string line;
    long number = 0;
    for (bool head = true; src.Next(line); head = false) {
        ++number;
        if (head) {
            if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
            scan.first = line;
        }
        bool high = false;
        for (char c : line) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 && c != '\r' && c != '\t') {
                why = Format(TextImportTexts::kControlCharacter, number);
                return DataFileStatus::NotProper;
            }
            high = high || u >= 0x80;
        }
        if (scan.utf8 && high && DecodeText8(line) != line) scan.utf8 = false;
        if (IsBlank(line)) continue;
        scan.any = true;
        if (!LooksLikeRow(line)) {
            scan.allRows = false;
        } else if (line.find_first_of("\t;") != std::string::npos) {
            ++scan.tabbed;
        } else if (line.find(',') != std::string::npos) {
            ++scan.commaed;
        }
    }
    if (src.tooLong()) why = Format(TextImportTexts::kAtLine, number + 1) + TextImportTexts::kLineTooLong;
    return src.bad() ? DataFileStatus::NotProper : DataFileStatus::Ok;
}

DataFileStatus ParseLines(LineSource& src, const TextImportOptions& opt, CDataFile& out,
                          std::string& why) {
    FirstPass scan;
    if (const DataFileStatus s = ScanLines(src, scan, why); s != DataFileStatus::Ok) return s;
    if (!src.Rewind()) return DataFileStatus::NotProper;
    const bool cp1252 = !scan.utf8;
    const bool decimalCommas = scan.DecimalCommas();
    std::string line;
    bool head = true;
    long lineNumber = 0;  // of the line last read
    // A refusal names the line read last and what is wrong with it.
    auto refuse = [&](const std::string& what) {
        why = Format(TextImportTexts::kAtLine, lineNumber) + what;
        return DataFileStatus::NotProper;
    };
    auto next = [&](std::string& l) {
        if (!src.Next(l)) return false;
        ++lineNumber;
        if (head && l.compare(0, 3, "\xEF\xBB\xBF") == 0) l.erase(0, 3);
        head = false;
        if (cp1252) l = DecodeWindows1252(l);
        return true;
    };

    CDataFile rec;
    EcParamBlock& p = rec.m_data;
    int id = -1, stripping = 0;
    int date[6] = {};
    bool dated = false;
    Rows rows;
    std::vector<std::string> captions;
    std::vector<double> v;

    // Header values by field, the last one of a field winning, each checked against its range.
    struct Param {
        float EcParamBlock::*field;
        double value;
    };
    std::vector<Param> params;
    auto setParam = [&](float EcParamBlock::*field, double value, double lo, double hi) {
        if (!InRange(value, lo, hi)) return false;
        for (Param& q : params)
            if (q.field == field) {
                q.value = value;
                return true;
            }
        params.push_back({field, value});
        return true;
    };
    RecordLines record;
    long firstStepRows = -1;
    bool fitting = false;
    std::vector<std::array<double, 3>> fit;  // frequency, Z' and Z'' of the fitted spectrum
    std::string note;                        // what of the file the data set does not take back
    auto addNote = [&note](const std::string& text) { note += (note.empty() ? "" : "\n") + text; };
    // A last row with no line end may have lost the end of its last value ("-2" of
    // "-2.048e-5"): it is left out, and said, rather than read as a number it never was.
    auto cutShort = [&] {
        if (src.Ended()) return false;
        addNote(Format(TextImportTexts::kLastLineCut, lineNumber));
        return true;
    };
    // A line that begins as a row but is none ("0.2|2e-6") does not have the file's form.
    auto refuseRow = [&](const std::string& l) {
        bool anyNumber = false;
        std::string bad = BadValue(l, decimalCommas, anyNumber);
        return refuse(BadValueText(bad.empty() ? Trim(l) : bad));
    };
    int autoSens = 0, ccIndex = -1, pn = -1;
    double sens = -1;
    bool finalE = false, highE = false;
    long digisimCycles = -1;
    double eswitch = NAN, eend = NAN;
    long k = 1;
    // The first row fixes the technique and so the values each point takes.
    auto beginRows = [&](int technique, const std::vector<std::string>& caps) {
        Columns(technique, caps, rows.ycol, rows.scol);
        k = ValuesPerPoint(technique, rows.scol >= 0 && (technique == TechniqueId::Cv ||
                                                         technique == TechniqueId::Lsv ||
                                                         technique == TechniqueId::Ca));
        if (k < 2) rows.scol = -1;  // a second signal with no room in the arrays is dropped
        rows.limit = opt.capacity > 0 ? opt.capacity / k : LONG_MAX;
        // A row takes four bytes at least ("1,2" and its line end): room for every row the
        // file can hold up to the limit, so the arrays are never copied while they grow.
        const size_t most = size_t(std::min<uint64_t>(uint64_t(rows.limit), src.Bytes() / 4 + 1));
        rows.x.reserve(most);
        rows.y.reserve(most);
        if (rows.scol >= 0) rows.second.reserve(most);
    };

    const std::string first = Trim(cp1252 ? DecodeWindows1252(scan.first) : scan.first);
    if (first == "source program: DIGISIM WINDOWS") {
        id = 0;
        captions = {"Potential/V", "Current/A"};
        beginRows(id, captions);
        auto after = [](const std::string& l, const char* label) {
            return l.rfind(label, 0) == 0 ? l.c_str() + std::strlen(label) : nullptr;
        };
        double value = 0;
        while (next(line)) {
            const std::string badValue = Format(TextImportTexts::kBadHeaderValue, Trim(line).c_str());
            if (const char* t = after(line, "Estart (V): ")) {
                if (!NumberAfter(t, value) || !setParam(&EcParamBlock::InitE, value, -kE, kE))
                    return refuse(badValue);
            } else if (const char* t = after(line, "Eswitch (V): ")) {
                if (!NumberAfter(t, eswitch) || !InRange(eswitch, -kE, kE)) return refuse(badValue);
            } else if (const char* t = after(line, "Eend (V): ")) {
                if (!NumberAfter(t, eend) || !InRange(eend, -kE, kE)) return refuse(badValue);
            } else if (const char* t = after(line, "v (V/s): ")) {
                if (!NumberAfter(t, value) || !setParam(&EcParamBlock::ScanRate, value, 1e-6, 1e7))
                    return refuse(badValue);
            } else if (const char* t = after(line, "cycles: ")) {
                if (!NumberAfter(t, value) || !InRange(value, 0, kDigiSimCycles) || value != std::floor(value))
                    return refuse(badValue);
                digisimCycles = long(value);
            } else if (LooksLikeRow(line)) {
                if (cutShort()) continue;
                if (!Numbers(line, decimalCommas, v)) return refuseRow(line);
                if (v.size() != 2)
                    return refuse(Format(TextImportTexts::kDigiSimRow, int(v.size())));
                if (const DataFileStatus s = rows.Add(v); s != DataFileStatus::Ok) return s;
            }
        }
        if (std::isnan(eswitch) || std::isnan(eend)) {
            why = TextImportTexts::kNoSweepLimits;
            return DataFileStatus::NotProper;
        }
    } else {
        if (!scan.any) {
            why = TextImportTexts::kNoLines;
            return DataFileStatus::NotProper;
        }
        if (scan.allRows) {
            size_t cols = 0;
            while (next(line)) {
                if (IsBlank(line)) continue;
                if (cutShort()) continue;
                if (!Numbers(line, decimalCommas, v)) return refuseRow(line);
                if (cols == 0) {
                    cols = v.size();
                    const int s = opt.setupTechnique;
                    if (cols == 2)
                        id =
                            (s == TechniqueId::Cv || s == TechniqueId::Lsv ||
                             s == TechniqueId::Ca || s == TechniqueId::Cc || s == TechniqueId::Ocpt)
                                ? s
                                : 0;
                    else if (cols == 3)
                        id = (s == TechniqueId::Tafel || s == TechniqueId::Be ||
                              s == TechniqueId::Impedance || s == TechniqueId::ImpedanceTime ||
                              s == TechniqueId::ImpedancePotential)
                                 ? s
                                 : 14;
                    else
                        return refuse(Format(TextImportTexts::kColumnCount, int(cols)));
                    captions.assign(cols, "");
                    if (cols == 3)
                        captions[2] = id == TechniqueId::Impedance ||
                                              id == TechniqueId::ImpedanceTime ||
                                              id == TechniqueId::ImpedancePotential
                                          ? "Z\"/ohm"
                                          : "Charge/C";
                    if (id == TechniqueId::Tafel && cols == 3) captions[2] = "log(i/A)";
                    // Which of three columns is which cannot be read off their numbers: the
                    // reading taken is said.
                    if (cols == 3) addNote(Format(TextImportTexts::kBareColumnsRead, BareColumnNames(id)));
                    beginRows(id, captions);
                }
                if (v.size() == 1 && cols > 1)
                    return refuse(Format(TextImportTexts::kOneValueAgainstFirstRow, int(cols)));
                if (v.size() != cols)
                    return refuse(Format(TextImportTexts::kRowLength, int(v.size()), int(cols)));
                if (const DataFileStatus s = rows.Add(v); s != DataFileStatus::Ok) return s;
            }
        } else {
            std::string l;
            bool more = next(line);
            if (more && ParseDate(Trim(line), date)) {
                dated = true;
                if (!next(line)) return refuse(TextImportTexts::kNoTechnique);
                id = TechniqueOfLongName(Trim(line), stripping);
                if (id == -2) return DataFileStatus::Gated;
                if (id < 0) return refuse(Format(TextImportTexts::kUnknownTechnique, Trim(line).c_str()));
                more = next(line);
            }
            // Values one per line (linefeed separator) are gathered into rows of the captions.
            std::vector<double> flat;
            long flatLine = 0, firstFlatLine = 0;  // of the last and the first value gathered
            bool sawRows = false, sawFlat = false, flatRow = false;
            std::string badRow;  // the first row of values with a bad one, before any captions
            long noTextLines = 0, firstNoTextLine = 0;
            for (; more; more = next(line)) {
                l = Trim(line);
                if (l.empty()) continue;
                if (captions.empty()) {
                    // The listing's own header and note come back with their data.
                    for (auto [label, text] : {std::pair{"Header: ", &rec.m_strHeader},
                                               std::pair{"Note: ", &rec.m_strNote}}) {
                        const size_t at = line.find(label);
                        if (l.rfind(label, 0) == 0 && at != std::string::npos && text->empty())
                            *text = line.substr(at + std::strlen(label));
                    }
                    if (ReadRecordLine(l, record)) continue;
                    if (IsListingHeaderLine(l)) continue;
                    if (l == "Auto Sens") {
                        autoSens = 1;
                        continue;
                    }
                    const size_t eq = l.find(" = ");
                    if (eq != std::string::npos) {
                        const std::string label = l.substr(0, eq);
                        const char* value = l.c_str() + eq + 3;
                        double x = 0;
                        if (label == "Final E (V)") finalE = true;
                        if (label == "High E (V)") highE = true;
                        if (label == "Init P/N") pn = std::strcmp(value, "P") == 0 ? 1 : 0;
                        const std::string badValue = Format(TextImportTexts::kBadHeaderValue, l.c_str());
                        if (label == "Sensitivity (A/V)" || label == "Sensitivity (C/V)") {
                            if (!NumberAfter(value, sens) || !InRange(sens, kSensitivityLo, kSensitivityHi))
                                return refuse(badValue);
                        }
                        if (label == "Sensitivity (C/V)")
                            ccIndex = std::fabs(sens - 1e-7) < 1e-12   ? 13
                                      : std::fabs(sens - 1e-8) < 1e-13 ? 14
                                      : std::fabs(sens - 1e-9) < 1e-14 ? 15
                                                                       : 12;
                        for (const Label& lab : kLabels) {
                            if (label != lab.text) continue;
                            if (!NumberAfter(value, x)) return refuse(badValue);
                            // A sweep of no counted segment (a Tafel file) lists "Segment = 0":
                            // its one sweep is its one segment.
                            if (label == "Segment" && x == 0 && id == TechniqueId::Tafel) x = 1;
                            if (!setParam(lab.field, x, lab.lo, lab.hi)) return refuse(badValue);
                        }
                        for (const ModeLine& m : kModeLines)
                            if (label == m.label) record.modes.push_back(m.flag);
                        continue;
                    }
                    if (l.find('/') != std::string::npos && !Numbers(l, decimalCommas, v)) {
                        captions = Captions(l);
                        if (captions.size() < 2)
                            return refuse(Format(TextImportTexts::kFewCaptions, l.c_str()));
                        if (!dated) {
                            id = TechniqueOfCaptions(captions, finalE, highE);
                            if (id < 0) return refuse(Format(TextImportTexts::kForeignCaptions, l.c_str()));
                        }
                        beginRows(id, captions);
                    } else if (badRow.empty() && RowWithBadValue(l, decimalCommas)) {
                        bool anyNumber = false;
                        const std::string bad = BadValue(l, decimalCommas, anyNumber);
                        if (!bad.empty())
                            badRow = Format(TextImportTexts::kAtLine, lineNumber) + BadValueText(bad);
                    }
                    continue;  // header, results and other lines
                }
                if (LooksLikeRow(l) && cutShort()) {
                    flat.clear();
                    continue;
                }
                if (!Numbers(l, decimalCommas, v)) {
                    // "Segment" lines and the captions of a further section are text
                    // throughout; a row with a value that is no number, or with a byte
                    // between its values that separates nothing, is not dropped unseen.
                    bool anyNumber = false;
                    BadValue(l, decimalCommas, anyNumber);
                    if (anyNumber || LooksLikeRow(l)) return refuseRow(l);
                    if (!IsPlainText(line)) {
                        if (noTextLines++ == 0) firstNoTextLine = lineNumber;
                        continue;
                    }
                    // The second step starts here: the rows so far are the first step's.
                    if (l == "Step 2:" && firstStepRows < 0) firstStepRows = long(rows.x.size());
                    // An impedance listing's fitted spectrum follows its data: rows of the fit.
                    if (l == "Fitting data:" && id == TechniqueId::Impedance) fitting = true;
                    continue;
                }
                // The first row sets the file's form, rows of values or one value a line; a
                // line of the other form is refused where it stands.
                if (v.size() == 1) {
                    if (sawRows)
                        return refuse(Format(TextImportTexts::kOneValueAgainstCaptions,
                                             int(captions.size())));
                    if (!sawFlat) firstFlatLine = lineNumber;
                    sawFlat = true;
                    flat.push_back(v[0]);
                    flatLine = lineNumber;
                    if (flat.size() < captions.size()) continue;
                    v.swap(flat);
                    flat.clear();
                    flatRow = true;
                } else {
                    if (flatRow) return refuse(TextImportTexts::kMixedRows);
                    // Single values that never made a row: the first of them is the fault.
                    if (sawFlat) {
                        lineNumber = firstFlatLine;
                        return refuse(Format(TextImportTexts::kOneValueAgainstCaptions,
                                             int(captions.size())));
                    }
                    sawRows = true;
                    // A row of more values than captions is as foreign as one of fewer: which
                    // of them the captions name cannot be told.
                    if (v.size() != captions.size())
                        return refuse(Format(TextImportTexts::kRowAgainstCaptions, int(v.size()),
                                             int(captions.size())));
                }
                if (fitting) {
                    fit.push_back({v[0], v[1], v[2]});
                    continue;
                }
                if (const DataFileStatus s = rows.Add(v); s != DataFileStatus::Ok) return s;
            }
            if (noTextLines == 1) addNote(Format(TextImportTexts::kNoTextLine, firstNoTextLine));
            if (noTextLines > 1)
                addNote(Format(TextImportTexts::kNoTextLines, firstNoTextLine, noTextLines - 1));
            if (captions.empty()) {
                // Bare columns but for a bad value: that value is what keeps them out.
                why = badRow.empty() ? std::string(TextImportTexts::kNoCaptions) : badRow;
                return DataFileStatus::NotProper;
            }
            lineNumber = flatLine;
            if (!flat.empty())
                return refuse(Format(TextImportTexts::kLastRowShort, int(flat.size()),
                                     int(captions.size())));
        }
    }
    if (src.bad()) return DataFileStatus::NotProper;
    if (opt.gate && !opt.gate(id)) return DataFileStatus::Gated;

    // The plot words a run of the technique leaves (a Tafel plot's potential axis runs as
    // its data file's does).
    const TechniqueDocWords words = SetDefaults(p, id);
    rec.m_nGraphWordA = words.m_nGraphWordA;
    rec.m_nGraphWordB = words.m_nGraphWordB;
    rec.m_nGraphWordD = words.m_nGraphWordD;
    p.StrippingMode = stripping;
    if (!dated) {
        const time_t t = opt.modified;
        struct tm tmv {};
        localtime_r(&t, &tmv);
        const int d[6] = {tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday,
                          tmv.tm_hour,        tmv.tm_min,     tmv.tm_sec};
        std::copy(d, d + 6, date);
    }
    p.DateTime1 = date[0];
    p.DateTime2 = date[1];
    p.DateTime3 = date[2];
    p.DateTime4 = date[3];
    p.DateTime5 = date[4];
    p.DateTime6 = date[5];
    for (const Param& q : params) p.*q.field = float(q.value);
    if (pn >= 0) p.InitPN = float(pn);
    // A CV fit lists its constants to three decimals and no mechanism: the data come back as
    // measured (or simulated), without a fit they would misstate.
    if (id == TechniqueId::Cv && record.source >= 0 && RecordLines::kSources[record.source].fit) {
        record.source = RecordLines::kSources[record.source].experiment ? 0 : 2;
        addNote(TextImportTexts::kCvFitNotRead);
    }
    // A run whose dialog gives Init E and Final E alone takes its window and first direction
    // from them; the listing writes those two, and the peaks are searched by that direction.
    if (finalE && !highE && id != TechniqueId::Cv && id != TechniqueId::Ca) {
        p.HighE = std::max(p.InitE, p.FinalE);
        p.LowE = std::min(p.InitE, p.FinalE);
        p.InitPN = p.InitE < p.FinalE ? 1.0f : 0.0f;
    }
    record.Apply(p);
    // The listing writes the note as it reads, its marks without the control character that
    // makes them marks, and says "Overflow!" on a line of its own: from that line the mark is
    // the data set's again, where the note showed it (a user's text is never taken for one).
    if (record.overflow && !NoteMarks::Has(rec.m_strNote, NoteMarks::kOverflowLead)) {
        const std::string shown = NoteMarks::Readable(NoteMarks::kOverflow);
        const size_t at = rec.m_strNote.find(shown);
        if (at != std::string::npos)
            rec.m_strNote.replace(at, shown.size(), NoteMarks::kOverflow);
        else
            NoteMarks::Append(rec.m_strNote, NoteMarks::kOverflow);
    }
    // So with "Bad readings!": the mark as the note shows it names the points again.
    if (record.badReadings && !NoteMarks::Has(rec.m_strNote, NoteMarks::kBadLead)) {
        // The run's marks stand at the note's end, after anything a user typed.
        const std::string shown = NoteMarks::Readable(NoteMarks::kBadLead);
        const size_t at = rec.m_strNote.rfind(shown);
        if (at != std::string::npos && rec.m_strNote.find(']', at) != std::string::npos)
            rec.m_strNote.insert(at, NoteMarks::kBadLead, 1);
        else
            NoteMarks::Append(rec.m_strNote, TextImportTexts::kBadMarkFromListing);
    }
    // So with "Run ended early": the mark as the note shows it keeps its reason and count.
    if (record.endedEarly && !NoteMarks::Has(rec.m_strNote, NoteMarks::kEarlyLead)) {
        const std::string shown = NoteMarks::Readable(NoteMarks::kEarlyLead);
        const size_t at = rec.m_strNote.rfind(shown);
        if (at != std::string::npos && rec.m_strNote.find(']', at) != std::string::npos)
            rec.m_strNote.insert(at, NoteMarks::kEarlyLead, 1);
        else
            NoteMarks::Append(rec.m_strNote, TextImportTexts::kEarlyMarkFromListing);
    }
    const long n = long(rows.x.size());
    if (digisimCycles >= 0 || !std::isnan(eswitch)) {
        p.HighE = float(std::max(eswitch, eend));
        p.LowE = float(std::min(eswitch, eend));
        p.InitPN = eswitch >= eend ? 1.0f : 0.0f;
        Disp::Segments(p) = float(std::max<long>(1, 2 * std::max<long>(0, digisimCycles)));
        const double step = std::fabs(rows.sweep.FirstStep());
        p.SampleInterval = n >= 2 && InRange(step, kLeastStep, 2 * kE) ? float(step) : 0.001f;
    }
    if (id == TechniqueId::Cv && finalE) p.FinalEOn = 1;
    // Bare columns, or a caption line alone: nothing tells the sweep.
    const bool planned = !params.empty() || dated || digisimCycles >= 0 || !std::isnan(eswitch);
    if (!planned && (id == TechniqueId::Cv || id == TechniqueId::Lsv)) rows.sweep.Apply(p);
    if (!planned && n >= 2 && InRange(rows.sweep.FirstStep(), 4e-7, 20000) &&
        id != TechniqueId::Cv && id != TechniqueId::Lsv)
        p.SampleInterval = float(rows.sweep.FirstStep());

    // Sensitivity: the importer's snap from index 4; "Auto Sens" keeps value 0.
    if (autoSens) {
        p.AutoSensitivity = 1;
        p.Sensitivity = 0;
        p.SensitivityIndex = 4;
    } else if (sens >= 0) {
        p.Sensitivity = float(sens);
        p.SensitivityIndex = 4;
    }
    CParam26D snap;
    snap.m_iTechnique = id;
    snap.m_iSensitivity = p.SensitivityIndex;
    snap.m_fSensitivity = p.Sensitivity;
    if (!autoSens && sens >= 0) snap.SnapSensitivity();
    p.SensitivityIndex = snap.m_iSensitivity;
    p.Sensitivity = snap.m_fSensitivity;
    if (id == TechniqueId::Cc && ccIndex >= 12) {
        p.SensitivityIndex = ccIndex;  // the charge scale survives
        p.Sensitivity = float(sens);
    }

    if (rows.scol >= 0 &&
        (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca))
        Disp::SecondChannel(p) = 1;
    p.SetWholeCurve(int(n));
    if (id == TechniqueId::Ca || id == TechniqueId::Cc)
        Disp::PointsPerStep(p) = PointsPerStep(p, planned, firstStepRows);
    // A sweep shows every segment it holds, as after the run that made it.
    if (TechniqueSets::kSweepModes.Has(id)) {
        Disp::FirstShownSegment(p) = 1;
        Disp::LastShownSegment(p) = std::isfinite(Disp::Segments(p)) && Disp::Segments(p) >= 1
                          ? int32_t(std::min(std::ceil(Disp::Segments(p)), 1.0e6f))
                          : 1;
    }
    const size_t stored = n > 0 ? size_t(n * k) : 0;
    // The rows become the arrays: X repeated for the second signal, Y followed by it.
    rec.m_rawX = std::move(rows.x);
    rec.m_rawY = std::move(rows.y);
    rec.m_rawX.resize(stored, 0.0f);
    rec.m_rawY.resize(stored, 0.0f);
    if (rows.scol >= 0 && n > 0) {
        std::copy(rec.m_rawX.begin(), rec.m_rawX.begin() + n, rec.m_rawX.begin() + n);
        std::copy(rows.second.begin(), rows.second.end(), rec.m_rawY.begin() + n);
    }
    // The fitted spectrum stands after the measured one, point for point from the first
    // frequency it was fitted at (Y at [2N, 3N) and [3N, 4N)).
    if (!fit.empty()) {
        const auto first = std::find(rec.m_rawX.begin(), rec.m_rawX.begin() + n, float(fit[0][0]));
        const long be = long(first - rec.m_rawX.begin());
        bool placed = be + long(fit.size()) <= n && stored >= size_t(4 * n);
        for (size_t j = 0; placed && j < fit.size(); ++j)
            placed = rec.m_rawX[size_t(be) + j] == float(fit[j][0]);
        if (placed) {
            for (size_t j = 0; j < fit.size(); ++j) {
                rec.m_rawY[size_t(2 * n + be) + j] = float(fit[j][1]);
                rec.m_rawY[size_t(3 * n + be) + j] = float(fit[j][2]);
            }
            rec.m_iImpFit_Be = int32_t(be);
            rec.m_iImpFit_End = int32_t(be + long(fit.size()));
        } else {
            Disp::FittedData(p) = 0;
            addNote(TextImportTexts::kImpFitNotRead);
        }
    }
    CTechniqueName names;
    names.m_nTechnique = id;
    names.m_bStripping = stripping;
    names.LoadNames();
    rec.m_strTechShortName = names.m_strShortName;
    rec.m_strTechLongName = names.m_strLongName;
    out = std::move(rec);
    why = note;
    return DataFileStatus::Ok;
}

}  // namespace

DataFileStatus ParseTextFile(const std::string& raw, const TextImportOptions& opt, CDataFile& out,
                             std::string* why) {
    MemoryLines lines(raw);
    std::string reason;
    const DataFileStatus s = ParseLines(lines, opt, out, reason);
    if (why)
        *why = s == DataFileStatus::NotProper || s == DataFileStatus::Ok ? reason : std::string();
    // A header's sweep that plans fewer rows than follow it cannot segment them: the rows are
    // shown whole, and so they save and open again.
    if (s == DataFileStatus::Ok && !SweepPlanHoldsThePoints(out.m_data))
        Disp::ScanReversed(out.m_data) = 1;
    return s;
}

DataFileStatus ReadTextFile(const std::string& path, const TextImportOptions& options,
                            CDataFile& out, std::string* why) {
    if (why) why->clear();
    RegularFile file;
    if (file.Open(path, DataFileLayout::kMaxTextFileBytes) != FileOpenStatus::Ok)
        return file.Status() == FileOpenStatus::TooLarge ? DataFileStatus::TooLarge
                                                          : DataFileStatus::NotProper;
    TextImportOptions opt = options;
    opt.modified = file.ModifiedTime();
    FileLines lines(file);
    std::string reason;
    try {
        const DataFileStatus s = ParseLines(lines, opt, out, reason);
        if (why && (s == DataFileStatus::NotProper || s == DataFileStatus::Ok)) *why = reason;
        return s;
    } catch (const std::bad_alloc&) {
        return DataFileStatus::NoMemory;
    }
}

int ImportTextFile(CEcDoc& doc, const std::string& path) {
    TextImportOptions opt;
    opt.setupTechnique = doc.m_setup.TechniqueId;
    opt.capacity = doc.m_nCapacity;
    // A missing file or a folder is no damaged text: say what the system says.
    std::string failure = DataFileDoc::OpenFailureText(path);
    CDataFile rec;
    std::string note;
    if (failure.empty()) {
        std::string why;
        const DataFileStatus s = ReadTextFile(path, opt, rec, &why);
        if (s != DataFileStatus::Ok)
            failure = DataFileStatusText(s, 0, path, why);
        else
            note = why;
    }
    if (!failure.empty()) {
        if (doc.m_bShowErrors) {
            MessageBeep(0);
            ShowMessage(failure, DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        }
        return 0;
    }
    DataFileDoc::CommitRecord(doc, rec, path);
    // What the file holds that the data set does not take back is said, not dropped unseen.
    if (!note.empty() && doc.m_bShowErrors)
        ShowMessage(path + "\n" + note, DataFileTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
    // Rows that leave nothing to show have been reported: no empty window stays behind.
    return Disp::ShownEnd(doc.m_setup) > Disp::FirstShownPoint(doc.m_setup) ? 1 : 0;
}
