// Text files of this system's own export read back as a data set: the listing (with or
// without its header), the DigiSim layout, and bare columns of numbers.
#include "datafile/TextImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/Param26D.h"
#include "techniques/TechniqueName.h"

namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
    Lines out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

// Values of a data line: split at ", ", ",", TAB or blanks; every token a number.
bool Numbers(const std::string& line, std::vector<double>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',') ++j;
        const std::string tok = line.substr(i, j - i);
        char* end = nullptr;
        const double v = std::strtod(tok.c_str(), &end);
        if (end != tok.c_str() + tok.size() || !std::isfinite(v)) return false;
        out.push_back(v);
        i = j;
    }
    return !out.empty();
}

std::vector<std::string> Captions(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        cur = Trim(cur);
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ',' || line[i] == '\t') {
            flush();
        } else if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') {
            flush();
        } else {
            cur += line[i];
        }
    }
    flush();
    return out;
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

struct Label {
    const char* text;
    float EcParamBlock::*field;
};
const Label kLabels[] = {
    {"Init E (V)", &EcParamBlock::InitE},
    {"High E (V)", &EcParamBlock::HighE},
    {"Low E (V)", &EcParamBlock::LowE},
    {"Final E (V)", &EcParamBlock::FinalE},
    {"Scan Rate (V/s)", &EcParamBlock::ScanRate},
    {"Segment", &EcParamBlock::SweepSegments},
    {"Step", &EcParamBlock::SweepSegments},
    {"Sample Interval (V)", &EcParamBlock::SampleInterval},
    {"Sample Interval (s)", &EcParamBlock::SampleInterval},
    {"Data Storage Interval (s)", &EcParamBlock::SampleInterval},
    {"Center E (V)", &EcParamBlock::CenterE},
    {"Pulse Width (sec)", &EcParamBlock::PulseWidth},
    {"Hold Time at Ef (sec)", &EcParamBlock::PreelectrolysisTime},
    {"End Current Ratio (%)", &EcParamBlock::EndCurrentRatio},
    {"Preelectrolysis E (V)", &EcParamBlock::PreelectrolysisE},
    {"Preelectrolysis Time (s)", &EcParamBlock::PreelectrolysisTime},
    {"High Frequency (Hz)", &EcParamBlock::HighFreq},
    {"Low Frequency (Hz)", &EcParamBlock::LowFreq},
    {"Amplitude (V)", &EcParamBlock::Amplitude},
    {"Frequency (Hz)", &EcParamBlock::Frequency},
    {"Incr E (V)", &EcParamBlock::IncrE},
    {"Run Time (sec)", &EcParamBlock::RunTime},
    {"Meas Time (sec)", &EcParamBlock::MeasTime},
    {"Cycles (1-10Hz)", &EcParamBlock::Cycles1},
    {"Cycles (.1-1Hz)", &EcParamBlock::Cycles2},
    {"Cycles (.01-.1Hz)", &EcParamBlock::Cycles3},
    {"Cycles (.001-.01Hz)", &EcParamBlock::Cycles4},
    {"Cycles (.0001-.001Hz)", &EcParamBlock::Cycles5},
    {"Cycles (.00001-.0001Hz)", &EcParamBlock::Cycles6},
    {"RDE Rate (rpm)", &EcParamBlock::RdeRate},
    {"Deposition E (V)", &EcParamBlock::DepositionE},
    {"Deposition Time (sec)", &EcParamBlock::DepositionTime},
    {"Precond E1 (V)", &EcParamBlock::PrecondE1},
    {"Precond E2 (V)", &EcParamBlock::PrecondE2},
    {"Precond E3 (V)", &EcParamBlock::PrecondE3},
    {"Precond T1 (sec)", &EcParamBlock::PrecondT1},
    {"Precond T2 (sec)", &EcParamBlock::PrecondT2},
    {"Precond T3 (sec)", &EcParamBlock::PrecondT3},
    {"Quiet Time (sec)", &EcParamBlock::QuietTime},
};

bool Has(const std::vector<std::string>& c, const char* s) {
    return std::find(c.begin(), c.end(), s) != c.end();
}

int TechniqueOfCaptions(const std::vector<std::string>& c, bool finalE, bool highE) {
    if (c.empty()) return -1;
    if (c[0] == "Freq/Hz") return 14;
    if (c[0] == "time/s") return 17;
    if (c[0] == "Potential/V" && Has(c, "Z'/ohm")) return 28;
    if (Has(c, "log(i/A)")) return 3;
    if (c[0] == "Time/sec") {
        if (c.size() > 1 && c[1] == "Charge/C") return c.size() > 2 && c[2] == "Current/A" ? 12 : 5;
        if (c.size() > 1 && c[1] == "Potential/V") return 26;
        return 4;
    }
    if (c[0] == "Potential/V") return finalE && !highE ? 1 : 0;
    return -1;
}

// Which column carries Y and which the second signal, by caption; -1 for none.
void Columns(int id, const std::vector<std::string>& c, int& y, int& second) {
    y = 1;
    second = -1;
    if (id == 12) {  // time, charge, current
        y = 2;
        second = 1;
        return;
    }
    for (size_t i = 2; i < c.size(); ++i) {
        const std::string& s = c[i];
        if (s == "i2/A" || s == "Voltage/V" || s == "Frequency/Hz" || s == "Z\"/ohm") {
            second = int(i);
            return;
        }
    }
}

void SetDefaults(EcParamBlock& p, int id) {
    for (const ParamField& f : ParamFieldTable()) SetParamValue(p, f, f.defaultValue);
    p.TechniqueId = id;
    EcParamBlock scratch{};
    TechniqueDocWords words;
    SetDefaultParameterSets(p, scratch, 0, words);
}

// A file that does not tell how its potentials were swept: the sweep is read off the
// potentials themselves (start, limits, first direction, turns, step), and every row is
// shown, since no segment plan of the instrument's describes the rows.
void SweepFromRows(EcParamBlock& p, const std::vector<std::vector<double>>& rows) {
    p.ShowAllPoints = 1;
    if (rows.empty()) return;
    double lo = rows[0][0], hi = lo, step = 0;
    int direction = 0, turns = 0, first = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const double x = rows[i][0], d = x - rows[i - 1][0];
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if (d == 0) continue;
        const int s = d > 0 ? 1 : -1;
        if (direction == 0) {
            first = s;
            step = std::fabs(d);
        } else if (s != direction) {
            ++turns;
        }
        direction = s;
    }
    p.InitE = float(rows[0][0]);
    p.FinalE = float(rows.back()[0]);
    p.HighE = float(hi);
    p.LowE = float(lo);
    p.InitPN = first < 0 ? 0.0f : 1.0f;
    p.SweepSegments = float(turns + 1);
    if (step > 0) p.SampleInterval = float(step);
}

double ValueAfter(const std::string& line, const char* label) {
    return std::strtod(line.c_str() + std::strlen(label), nullptr);
}

}  // namespace

DataFileStatus ParseTextFile(const std::string& raw, const TextImportOptions& opt, CDataFile& out) {
    std::string text = raw;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') return DataFileStatus::NotProper;
    }
    text = DecodeText8(text);
    const Lines lines = SplitLines(text);

    CDataFile rec;
    EcParamBlock& p = rec.m_data;
    int id = -1, stripping = 0;
    int date[6] = {};
    bool dated = false;
    std::vector<std::vector<double>> rows;
    std::vector<std::string> captions;
    std::vector<double> v;
    const std::string first = lines.empty() ? "" : Trim(lines[0]);

    struct Param {
        float EcParamBlock::*field;
        double value;
    };
    std::vector<Param> params;
    int autoSens = 0, ccIndex = -1, pn = -1;
    double sens = -1;
    bool finalE = false, highE = false;
    long digisimCycles = -1;
    double eswitch = NAN, eend = NAN;

    if (first == "source program: DIGISIM WINDOWS") {
        id = 0;
        for (const std::string& l : lines) {
            if (l.rfind("Estart (V): ", 0) == 0) params.push_back({&EcParamBlock::InitE, ValueAfter(l, "Estart (V): ")});
            else if (l.rfind("Eswitch (V): ", 0) == 0) eswitch = ValueAfter(l, "Eswitch (V): ");
            else if (l.rfind("Eend (V): ", 0) == 0) eend = ValueAfter(l, "Eend (V): ");
            else if (l.rfind("v (V/s): ", 0) == 0) params.push_back({&EcParamBlock::ScanRate, ValueAfter(l, "v (V/s): ")});
            else if (l.rfind("cycles: ", 0) == 0) digisimCycles = std::strtol(l.c_str() + 8, nullptr, 10);
            else if (Numbers(l, v) && v.size() == 2) rows.push_back(v);
        }
        if (std::isnan(eswitch) || std::isnan(eend)) return DataFileStatus::NotProper;
        captions = {"Potential/V", "Current/A"};
    } else {
        bool allNumeric = true, any = false;
        for (const std::string& l : lines) {
            if (Trim(l).empty()) continue;
            any = true;
            if (!Numbers(l, v)) {
                allNumeric = false;
                break;
            }
        }
        if (!any) return DataFileStatus::NotProper;
        if (allNumeric) {
            size_t cols = 0;
            for (const std::string& l : lines) {
                if (Trim(l).empty()) continue;
                Numbers(l, v);
                if (cols == 0) cols = v.size();
                if (v.size() != cols) return DataFileStatus::NotProper;
                rows.push_back(v);
            }
            const int s = opt.setupTechnique;
            if (cols == 2)
                id = (s == 0 || s == 1 || s == 4 || s == 5 || s == 26) ? s : 0;
            else if (cols == 3)
                id = (s == 3 || s == 12 || s == 14 || s == 17 || s == 28) ? s : 14;
            else
                return DataFileStatus::NotProper;
            captions.assign(cols, "");
            if (cols == 3) captions[2] = id == 14 || id == 17 || id == 28 ? "Z\"/ohm" : "Charge/C";
            if (id == 3 && cols == 3) captions[2] = "log(i/A)";
        } else {
            size_t i = 0;
            if (!lines.empty() && ParseDate(Trim(lines[0]), date)) {
                dated = true;
                if (lines.size() < 2) return DataFileStatus::NotProper;
                id = TechniqueOfLongName(Trim(lines[1]), stripping);
                if (id == -2) return DataFileStatus::Gated;
                if (id < 0) return DataFileStatus::NotProper;
                i = 2;
            }
            std::vector<double> flat;  // values one per line (linefeed separator)
            for (; i < lines.size(); ++i) {
                const std::string l = Trim(lines[i]);
                if (l.empty()) continue;
                if (captions.empty()) {
                    if (l == "Auto Sens") {
                        autoSens = 1;
                        continue;
                    }
                    const size_t eq = l.find(" = ");
                    if (eq != std::string::npos) {
                        const std::string label = l.substr(0, eq);
                        const std::string value = l.substr(eq + 3);
                        if (label == "Final E (V)") finalE = true;
                        if (label == "High E (V)") highE = true;
                        if (label == "Init P/N") pn = value == "P" ? 1 : 0;
                        if (label == "Sensitivity (A/V)") sens = std::strtod(value.c_str(), nullptr);
                        if (label == "Sensitivity (C/V)") {
                            sens = std::strtod(value.c_str(), nullptr);
                            ccIndex = std::fabs(sens - 1e-7) < 1e-12   ? 13
                                      : std::fabs(sens - 1e-8) < 1e-13 ? 14
                                      : std::fabs(sens - 1e-9) < 1e-14 ? 15
                                                                       : 12;
                        }
                        for (const Label& lab : kLabels)
                            if (label == lab.text)
                                params.push_back({lab.field, std::strtod(value.c_str(), nullptr)});
                        continue;
                    }
                    if (l.find('/') != std::string::npos && !Numbers(l, v)) {
                        captions = Captions(l);
                        if (captions.size() < 2) return DataFileStatus::NotProper;
                    }
                    continue;  // header, results and other lines
                }
                if (!Numbers(l, v)) continue;  // "Segment" lines and the like
                if (v.size() == 1) {
                    flat.push_back(v[0]);
                    continue;
                }
                if (v.size() < captions.size()) return DataFileStatus::NotProper;
                rows.push_back(v);
            }
            if (captions.empty()) return DataFileStatus::NotProper;
            if (!flat.empty()) {
                if (!rows.empty() || flat.size() % captions.size()) return DataFileStatus::NotProper;
                for (size_t k = 0; k < flat.size(); k += captions.size())
                    rows.emplace_back(flat.begin() + long(k), flat.begin() + long(k + captions.size()));
            }
            if (!dated) {
                id = TechniqueOfCaptions(captions, finalE, highE);
                if (id < 0) return DataFileStatus::NotProper;
            }
        }
    }
    if (opt.gate && !opt.gate(id)) return DataFileStatus::Gated;

    SetDefaults(p, id);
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
    if (digisimCycles >= 0 || !std::isnan(eswitch)) {
        p.HighE = float(std::max(eswitch, eend));
        p.LowE = float(std::min(eswitch, eend));
        p.InitPN = eswitch >= eend ? 1.0f : 0.0f;
        p.SweepSegments = float(std::max<long>(1, 2 * std::max<long>(0, digisimCycles)));
        p.SampleInterval = rows.size() >= 2 ? float(std::fabs(rows[1][0] - rows[0][0])) : 0.001f;
        if (p.SampleInterval == 0) p.SampleInterval = 0.001f;
    }
    if (id == 0 && finalE) p.FinalEOn = 1;
    // Bare columns, or a caption line alone: nothing tells the sweep.
    const bool planned = !params.empty() || dated || digisimCycles >= 0 || !std::isnan(eswitch);
    if (!planned && (id == 0 || id == 1)) SweepFromRows(p, rows);
    if (!planned && rows.size() >= 2 && rows[1][0] > rows[0][0] && id != 0 && id != 1)
        p.SampleInterval = float(rows[1][0] - rows[0][0]);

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
    snap.TechniqueId = id;
    snap.SensitivityIndex = p.SensitivityIndex;
    snap.Sensitivity = p.Sensitivity;
    if (!autoSens && sens >= 0) snap.SnapSensitivity();
    p.SensitivityIndex = snap.SensitivityIndex;
    p.Sensitivity = snap.Sensitivity;
    if (id == 5 && ccIndex >= 12) {
        p.SensitivityIndex = ccIndex;  // the charge scale survives
        p.Sensitivity = float(sens);
    }

    int ycol = 1, second = -1;
    Columns(id, captions, ycol, second);
    const long n = long(rows.size());
    if (second >= 0 && (id == 0 || id == 1 || id == 4)) p.SecondChannelData = 1;
    const long k = n > 0 ? StoredValuesPerArray([&] {
        EcParamBlock q = p;
        q.PointCount = 1;
        return q;
    }()) : 1;
    if (opt.capacity > 0 && n > opt.capacity / std::max<long>(1, k)) return DataFileStatus::TooLarge;
    p.PointCount = int(n);
    p.DisplayFirstPoint = 0;
    p.DisplayLastPoint = int(n);
    rec.m_rawX.assign(size_t(n * k), 0.0f);
    rec.m_rawY.assign(size_t(n * k), 0.0f);
    for (long i = 0; i < n; ++i) {
        const std::vector<double>& r = rows[size_t(i)];
        rec.m_rawX[size_t(i)] = float(r[0]);
        rec.m_rawY[size_t(i)] = ycol < int(r.size()) ? float(r[size_t(ycol)]) : 0.0f;
        if (second >= 0 && second < int(r.size()) && k >= 2) {
            rec.m_rawY[size_t(n + i)] = float(r[size_t(second)]);
            rec.m_rawX[size_t(n + i)] = float(r[0]);
        }
    }
    CTechniqueName names;
    names.m_nTechnique = id;
    names.m_bStripping = stripping;
    names.LoadNames();
    rec.m_strTechShortName = names.m_strShortName;
    rec.m_strTechLongName = names.m_strLongName;
    out = std::move(rec);
    return DataFileStatus::Ok;
}

int CEcDoc::ImportTextFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    struct stat st {};
    TextImportOptions opt;
    opt.setupTechnique = m_setup.TechniqueId;
    opt.capacity = m_nCapacity;
    DataFileStatus s = DataFileStatus::NotProper;
    CDataFile rec;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadWholeFile(path, bytes)) {
        opt.modified = st.st_mtime;
        s = ParseTextFile(std::string(bytes.begin(), bytes.end()), opt, rec);
    }
    if (s != DataFileStatus::Ok) {
        if (m_bShowErrors) {
            MessageBeep(0);
            ShowMessage(DataFileStatusText(s), DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        }
        return 0;
    }
    DataFileDoc::CommitRecord(*this, rec, path);
    // Rows that leave nothing to show have been reported: no empty window stays behind.
    return m_setup.DisplayLastPoint > m_setup.DisplayFirstPoint ? 1 : 0;
}
