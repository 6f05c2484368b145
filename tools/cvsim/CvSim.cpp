// qel-cvsim: loads a ".sim" file or a built-in mechanism into a hidden Digital Simulation
// dialog, prepares it as the Sim commands do (parse, kinetic check, equilibrium), runs the
// simulation kernel and prints the peak figures; --csv writes one "E,i" line per point.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cvsim/CvKernel.h"
#include "cvsim/CvPeaks.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/TextFormat.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: qel-cvsim [FILE.sim] [--preset NAME] [--set NAME=VALUE ...]\n"
                 "                 [--data-length-setting K] [--csv OUT] [--dimensionless]\n"
                 "NAME: m_initE m_highE m_lowE m_polarity m_scanRate m_sweepSegments\n"
                 "      m_sampleInterval m_temperature m_area m_resistance m_capacitance\n"
                 "      m_kfKo[j] m_kbEo[j] m_alpha[j] (j 1..13) m_conc[p] m_diffCoef[p] (p 1..9)\n"
                 "      m_system m_bDimensionless m_bInitEquilibrium m_bCathodicPositive\n"
                 "      m_mechanism (lines separated by \\n)\n");
    // A request for help ends in 0, while a refused command line ends in 2, which scripts can tell
    // from the 1 of a failed load, preparation, run or write.
    return to == stdout ? 0 : 2;
}

// The whole text must be one finite number: strtod's end pointer has to have moved and to stand on
// the terminator, so "", "1.5V", "inf" and "nan" are refused. `value` is overwritten even when the
// answer is false.
bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

// NAME=VALUE onto the dialog's members; false for an unknown name or a bad value.
bool SetMember(CSimDlg& d, int& cathodicPositive, const std::string& assignment) {
    // Only the first '=' splits, so a value may hold more of them: "m_mechanism=A=B" gives the
    // name m_mechanism and the text "A=B".
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    std::string name = assignment.substr(0, eq);
    const std::string text = assignment.substr(eq + 1);
    // The mechanism is text, so it has to be taken before the number check below, which would
    // refuse it.
    if (name == "m_mechanism") {
        std::string m;
        for (size_t i = 0; i < text.size(); ++i) {
            // A backslash followed by n, two characters as typed in a shell, becomes one CR LF;
            // the extra step of i passes over the n. Any other backslash is kept as it is.
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                m += "\r\n";
                ++i;
            } else {
                m += text[i];
            }
        }
        d.m_mechanism = m;
        d.m_mechanismIndex = 0;
        return true;
    }
    double v;
    if (!ParseNumber(text, v)) return false;
    // -1 means a name without a bracket. "m_kfKo[3]" becomes the name m_kfKo with index 3; a
    // bracket without a number gives 0, which no list below accepts.
    int index = -1;
    const size_t bracket = name.find('[');
    if (bracket != std::string::npos) {
        index = std::atoi(name.c_str() + bracket + 1);
        name.resize(bracket);
    }
    struct Scalar { const char* name; float* member; };
    const Scalar scalars[] = {
        {"m_initE", &d.m_initE},         {"m_highE", &d.m_highE},
        {"m_lowE", &d.m_lowE},           {"m_polarity", &d.m_polarity},
        {"m_scanRate", &d.m_scanRate},   {"m_sweepSegments", &d.m_sweepSegments},
        {"m_sampleInterval", &d.m_sampleInterval}, {"m_temperature", &d.m_temperature},
        {"m_area", &d.m_area},           {"m_resistance", &d.m_resistance},
        {"m_capacitance", &d.m_capacitance},
    };
    for (const Scalar& s : scalars)
        if (index < 0 && name == s.name) {
            *s.member = float(v);
            // The segment count is held in two members, which must be set together to stay equal.
            if (s.member == &d.m_sweepSegments) d.m_segments = float(v);
            return true;
        }
    // The tables count from 1 and `last` is inclusive, so element 0 cannot be set and m_conc[10]
    // is refused instead of being written past the range.
    struct Table { const char* name; float* member; int last; };
    const Table tables[] = {{"m_kfKo", d.m_kfKo, 13}, {"m_kbEo", d.m_kbEo, 13}, {"m_alpha", d.m_alpha, 13},
                            {"m_conc", d.m_conc, 9},  {"m_diffCoef", d.m_diffCoef, 9}};
    for (const Table& t : tables)
        if (name == t.name && index >= 1 && index <= t.last) {
            t.member[index] = float(v);
            return true;
        }
    struct Flag { const char* name; int* member; };
    const Flag flags[] = {{"m_system", &d.m_system},
                          {"m_bDimensionless", &d.m_bDimensionless},
                          {"m_bInitEquilibrium", &d.m_bInitEquilibrium},
                          {"m_bCathodicPositive", &cathodicPositive}};
    for (const Flag& f : flags)
        if (index < 0 && name == f.name) {
            *f.member = int(v);
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    CSimDlg dlg;
    dlg.m_mechanism = CvSimText::kPresets[1].text;
    int cathodicPositive = 1, lengthSetting = 0;
    std::string csvPath;
    std::vector<std::string> sets;
    // Options act in the order given, except --set, which is only collected here. An option that
    // lacks its value fails its `more` test and ends in the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--preset" && more) {
            const std::string name = argv[++i];
            int found = -1;
            // Entry 0 is passed over, so it cannot be chosen by name; `found` stays -1 when
            // nothing matches.
            for (int p = 1; p < CvSimText::kPresetCount; ++p)
                if (name == CvSimText::kPresets[p].entry) found = p;
            if (found < 0) {
                std::fprintf(stderr, "qel-cvsim: no built-in mechanism \"%s\"\n", name.c_str());
                return 2;
            }
            dlg.m_mechanismIndex = found;
            dlg.m_mechanism = CvSimText::kPresets[found].text;
        } else if (a == "--set" && more) {
            sets.push_back(argv[++i]);
        } else if (a == "--data-length-setting" && more) {
            lengthSetting = std::atoi(argv[++i]);
            if (lengthSetting < 0 || lengthSetting > 7) return Usage();
        } else if (a == "--csv" && more) {
            csvPath = argv[++i];
        } else if (a == "--dimensionless") {
            dlg.m_bDimensionless = 1;
        } else if (!a.empty() && a[0] != '-') {
            if (!dlg.ReadSimFile(a)) {
                std::fprintf(stderr, "%s\n", CvSimText::ErrorText(10));
                return 1;
            }
        } else {
            return Usage();
        }
    }
    // Applied after the whole command line is read, so a --set wins over a file, a preset or
    // --dimensionless wherever it stands, and a later --set wins over an earlier one for the same
    // member.
    for (const std::string& s : sets)
        if (!SetMember(dlg, cathodicPositive, s)) {
            std::fprintf(stderr, "qel-cvsim: cannot set \"%s\"\n", s.c_str());
            return Usage();
        }
    // What a ".sim" file may not hold is refused here too, by name.
    if (const char* bad = dlg.OutOfRangeValue()) {
        std::fprintf(stderr, "qel-cvsim: %s is out of range\n", bad);
        return 2;
    }
    // As the dialog does when it opens: nothing in solution gives species 1 a millimole.
    bool none = true;
    // This comes after the --set values, so setting every concentration to 0 by hand also brings
    // in the default.
    for (int p = 1; p <= 9; ++p) none = none && dlg.m_conc[p] == 0;
    if (none) dlg.m_conc[1] = 0.001f;
    // The preparation of the Sim commands; each step has shown its own message on failure.
    dlg.m_mechanismWork = dlg.m_mechanism;
    // The order matters, and || stops at the first failure, so no step runs after one that failed
    // and the kernel inputs are filled only from a finished preparation.
    if (!dlg.ParseMechanism() || !dlg.CheckKinetics() || !dlg.UpdateEquilibrium()) return 1;

    CvKernelInputs in;
    dlg.FillKernelInputs(in);
    // These two are not taken from the dialog, so they are set after FillKernelInputs, where it
    // cannot overwrite them.
    in.m_bCathodicPositive = cathodicPositive;
    // Setting 0 gives 131072 and each step doubles it; 7, the highest accepted, gives 16777216,
    // which still fits an int.
    in.m_nDataLength = 0x20000 << lengthSetting;
    CvKernel kernel;
    CvKernelHooks hooks;
    if (!kernel.RunWaveform(in, hooks)) {
        std::fprintf(stderr, "qel-cvsim: %s\n",
                     kernel.m_setup == CvSetup::NoMemory ? "not enough memory for the simulation"
                                                         : "the parameters cannot be simulated");
        return 1;
    }
    const int n = kernel.m_nPoints;
    // Values at the edge of their ranges (a temperature near absolute zero) can overflow the
    // rates: a curve that is not a number is a failure, not a result.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(kernel.m_current[size_t(i)])) {
            std::fprintf(stderr, "qel-cvsim: the simulation gave no finite current at point %d\n", i + 1);
            return 1;
        }
    if (!csvPath.empty()) {
        // Binary mode keeps each line end a single \n on Windows too.
        std::ofstream csv(csvPath, std::ios::binary);
        for (int i = 0; i < n; ++i)
            csv << Format("%.6f,%.9e\n", double(kernel.m_potential[size_t(i)]), double(kernel.m_current[size_t(i)]));
        // A failed open leaves the stream in a failed state in which the writes do nothing, so
        // this one test after the loop catches it as well.
        if (!csv) {
            std::fprintf(stderr, "qel-cvsim: cannot write %s\n", csvPath.c_str());
            return 1;
        }
    }
    // Both searches cover the whole curve and differ only in direction: with the cathodic current
    // positive the reduction peak is sought upward and the oxidation peak downward, otherwise the
    // reverse.
    const bool reductionUp = cathodicPositive != 0;
    const CvPeak c = FindPeak(kernel.m_potential.data(), kernel.m_current.data(), 0, n, reductionUp);
    const CvPeak a = FindPeak(kernel.m_potential.data(), kernel.m_current.data(), 0, n, !reductionUp);
    const char* unit = in.m_bDimensionless ? "" : " A";
    // The separation is anodic minus cathodic, turned from volts to millivolts: Epa 0.030 and Epc
    // -0.029 print as 59.0. Dimensionless currents carry no unit.
    std::printf("%s\n", Format("Epc %.4f V, ipc %.4e%s, Epa %.4f V, ipa %.4e%s, dEp %.1f mV, points %d",
                               c.E, c.value, unit, a.E, a.value, unit, (a.E - c.E) * 1000, n)
                            .c_str());
    return 0;
}
