// qel-runcheck's command line: the options, the catalogue of checks with the fields and cell
// values each one follows, the --cell texts (read by the software instrument's own reader) and
// the --set fields (the parameter table's names).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "CellText.h"
#include "RunCheckBench.h"
#include "app/ParamFields.h"
#include "run/EcRun.h"
#include "techniques/SensitivitySnap.h"
#include "catalogue/TechniqueId.h"

namespace runcheck {

// Stays set once Refuse has run, which keeps a request that cannot be taken apart from a figure
// out of range.
bool g_refused = false;

// Reports and records, but does not stop anything: the caller still has to return. The text goes
// to stderr, so it does not mix with the figures on stdout.
void Refuse(const std::string& why)
{
    std::fprintf(stderr, "qel-runcheck: %s\n", why.c_str());
    g_refused = true;
}

namespace {

// The cell values a reference follows.
constexpr const char* kAnyCell = "C D E0 n k0 alpha A Ru Cdl";
// Without k0 and alpha, because these references put the surface at Nernst equilibrium. CheckCell
// refuses a cell text that names either one for such a check.
constexpr const char* kReversible = "C D E0 n A Ru Cdl";
// The galvanostatic closed forms (Sand, the Nernst potential of superposed fluxes) take all of
// the current as faradaic and the potential at the interface: the double layer's charge and
// the ohmic drop are the checks' own small ones.
constexpr const char* kFaradaic = "C D E0 n A";
// The probe tip works in the cell's solution; its own size and double layer stand for the
// electrode's, and it is a reversible microdisk at steady state.
constexpr const char* kTip = "C D E0 n";
// Naming one of these is reported and passed over instead of refused, so one cell text can serve a
// probe check and others alike.
constexpr const char* kTipIgnores = "k0 alpha A Ru Cdl";

// The fields the further voltammetry checks' closed forms read from the run.
constexpr const char* kPulseFields =
    "InitE FinalE IncrE Amplitude PulseWidth SampleWidth Period Sensitivity Frequency Phase QuietTime";

// One row of the catalogue. ParseArguments finds the name and maps loop's id through it, ApplySets
// and CheckCell decide by its lists what to accept, and PrintUsage prints it. The lists are words
// separated by blanks and compared whole, with case, so a misspelt entry simply never matches.
struct Check {
    const char* name;
    int technique;                 // the id `loop --technique` runs this check for; -1: none
    const char* sets;              // the --set fields it follows; "*": every one
    const char* cell;              // the --cell values its reference follows
    const char* cellIgnored;       // the values its rig does not use
    const char* about;
};

// clang-format off
const Check kChecks[] = {
    {"cv", 0, "ScanRate HighE LowE InitE SampleInterval Sensitivity QuietTime", kAnyCell, "",
     "cyclic voltammogram beside a finite-difference simulation of the same cell"},
    {"lsv", 1, "ScanRate HighE LowE SampleInterval Sensitivity QuietTime", kAnyCell, "",
     "linear sweep beside the simulation and Randles-Sevcik"},
    {"tafel", 3, "Sensitivity", kAnyCell, "", "Tafel sweeps and their hold beside the simulation"},
    {"ca", 4, "LowE PulseWidth SampleInterval Sensitivity", kAnyCell, "",
     "one potential step beside Cottrell (with k0: the kinetic step's closed form)"},
    {"cc", 5, "PulseWidth SampleInterval Sensitivity", kReversible, "", "Anson lines of a double step"},
    {"be", 12, "EndCurrentRatio SampleInterval Sensitivity", kReversible, "",
     "bulk electrolysis of a stirred cell against its charge"},
    {"ocpt", 26, "", "", kAnyCell, "open-circuit record of the resting cell"},
    {"ocp-after-step", -1, "", kReversible, "", "open-circuit relaxation after a step"},
    {"imp", 14, "Amplitude HighFreq LowFreq", "", "", "impedance of the Randles circuit (--cell randles:...)"},
    {"it", 11, "InitE SampleInterval RunTime QuietTime Sensitivity", kReversible, "",
     "amperometric i-t beside Cottrell, t from the start of the record"},
    {"swg", 35, "Frequency SweepSegments", kAnyCell, "", "square wave generator's half periods and run time"},
    {"step", 29, "StepE1 StepE2 StepTime1 StepTime2 SampleInterval Sensitivity", kReversible, "",
     "two potential steps beside superposed Cottrell terms"},
    {"dpa", 18, "StepE1 StepE2 StepE3 StepTime1 StepTime2 StepTime3 SweepSegments Sensitivity", kReversible, "",
     "differential pulse amperometry beside superposed Cottrell terms"},
    {"dpa2", -1, "Sensitivity", kReversible, "", "two-channel differential pulse amperometry"},
    {"tpa", 19, "StepE1 StepE2 StepE3 StepTime1 StepTime2 StepTime3 SweepSegments Sensitivity", kReversible, "",
     "triple pulse amperometry"},
    {"ddpa", 20,
     "StepE1 StepE2 StepE3 StepE4 StepE5 StepE6 StepTime1 StepTime2 StepTime3 StepTime4 StepTime5 StepTime6 "
     "SweepSegments Sensitivity", kReversible, "", "double differential pulse amperometry"},
    {"ipad", 33, "Sensitivity", kReversible, "", "integrated pulsed amperometric detection"},
    {"ssf", 27, "Sensitivity", kReversible, "", "sweep-step functions"},
    {"ecn", 37, "", "", kAnyCell, "electrochemical noise of a noisy cell"},
    {"ssf2", -1, "Sensitivity", kReversible, "", "sweep-step functions with auxiliary recording"},
    {"step2", -1, "Sensitivity", kReversible, "", "potential steps with auxiliary recording"},
    {"it2", -1, "InitE SampleInterval RunTime Sensitivity", kReversible, "", "two-channel i-t in a stirred cell"},
    {"actb", 44, "SampleInterval RunTime Sensitivity", kReversible, "", "A.C. amperometry's mean current"},
    {"dpv", 6, kPulseFields, kReversible, "", "differential pulse voltammetry's peak"},
    {"npv", 7, kPulseFields, kReversible, "", "normal pulse voltammetry's wave"},
    {"scv", 2, kPulseFields, kReversible, "", "staircase voltammetry beside superposition"},
    {"swv", 8, kPulseFields, kReversible, "", "square-wave voltammetry beside superposition"},
    {"smpl", 38, kPulseFields, kAnyCell, "", "sampling scheme preview's divisor"},
    {"acv", -1, "", "C D n A", "", "A.C. voltammetry about E0' = 0"},
    {"ftacv", 41, "", "C D n A", "", "FT A.C. voltammetry about E0' = 0"},
    {"lvdt", 40, "", kAnyCell, "", "LVDT distance against the scripted core"},
    {"hmv", 13, "", "C D E0 n A", "", "hydrodynamic modulation plateau against Levich"},
    {"cp", 15, "Current AnodicCurrent HighE LowE SampleInterval SweepSegments InitPN", kFaradaic, "",
     "chronopotentiometry: Sand, E(tau/4) and the current-reversal transition"},
    {"gitt", 45, "", kFaradaic, "", "galvanostatic intermittent titration"},
    {"pitt", 46, "", kReversible, "", "potentiostatic intermittent titration"},
    {"cpcr", 21, "", kFaradaic, "", "chronopotentiometry with a current ramp"},
    {"cp2", -1, "", kFaradaic, "", "two-channel chronopotentiometry"},
    {"istep", 32, "", kFaradaic, "", "multi-current steps"},
    {"psa", 16, "", kReversible, "", "potentiometric stripping of a thin layer"},
    {"pac", 24, "ProbeE MaxIncr IncrTime QuietTime", kTip, kTipIgnores,
     "probe approach curve beside published approach curves (--substrate, --gap, --radius, --rg)"},
    {"spc", 34, "", kTip, kTipIgnores, "surface patterned conditioning"},
    {"secm", 23, "", kTip, kTipIgnores, "amperometric probe image of a disk"},
    {"psc", 25, "", kTip, kTipIgnores, "probe scan curve across a disk's edge"},
    {"zccc", 42, "", kTip, kTipIgnores, "Z-probe constant current over a drifting plane"},
    {"secm-cc", -1, "", kTip, kTipIgnores, "constant-current probe image"},
    {"psc-cc", -1, "", kTip, kTipIgnores, "constant-current probe scan curve"},
    {"sisecm", 39, "", kAnyCell, "", "surface interrogation: the substrate's sweep and the tip's wave"},
    {"secm-imp", -1, "", "", kAnyCell, "probe impedance image"},
    {"secm-cimp", -1, "", "", kAnyCell, "constant-impedance probe image"},
    {"psc-imp", -1, "", "", kAnyCell, "probe impedance scan curve"},
    {"psc-cimp", -1, "", "", kAnyCell, "constant-impedance probe scan curve"},
    {"loop", -1, "*", kAnyCell, "",
     "any technique's loop run as set, its points to --csv; figures for 2, 6, 7, 8 and the ids above"},
};
// clang-format on

// The probe techniques: they need the probe rig, which the named probe checks attach.
constexpr int kProbeTechniques[] = {TechniqueId::ProbeImage,         TechniqueId::ProbeApproach,
                                     TechniqueId::ProbeScan,          TechniqueId::SurfacePatterning,
                                     TechniqueId::SurfaceInterrogation, TechniqueId::ZProbe};

// Null for an unknown name. The pointer leads into a constant table and stays valid for the whole
// program.
const Check* FindCheck(const std::string& name)
{
    for (const Check& c : kChecks)
        if (name == c.name) return &c;
    return nullptr;
}

// Any run of blanks separates two words; a null or empty list gives no words.
std::vector<std::string> Words(const char* list)
{
    std::vector<std::string> out;
    std::istringstream in(list ? list : "");
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Compares whole words. A plain substring search would find C inside Cdl and let a value through
// that the check does not follow.
bool Listed(const char* list, const std::string& word)
{
    const std::vector<std::string> w = Words(list);
    return std::find(w.begin(), w.end(), word) != w.end();
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : ", ") + w;
    return s;
}

// A technique field --set may name: the parameter table's name and the engine field it fills.
struct SetField {
    const char* name;
    // A lambda without captures fits this plain function pointer, so the table needs no allocation
    // and each row still writes its own member.
    void (*set)(CEcRun&, double);
};

// T is deduced from the engine field, so one macro serves fields of different types. The number is
// cast to that type: 2.9 into an int field becomes 2.
template <class T>
void Assign(T& field, double v)
{
    field = static_cast<std::remove_reference_t<T>>(v);
}

// Every field of the parameter table that fills an engine field before a run.
#define QEL_RC_SET_F(name, engName) {#name, [](CEcRun& e, double v) { Assign(e.engName, v); }},
// These tags mark parameters that also fill an engine field, and each yields the same kind of row
// as the F tag.
#define QEL_RC_SET_FT QEL_RC_SET_F
#define QEL_RC_SET_Fa QEL_RC_SET_F
#define QEL_RC_SET_FTa QEL_RC_SET_F
// The remaining tags expand to nothing, comma included, so their parameters get no row and --set
// answers that there is no such field. A new tag in the parameter table needs a line here, or the
// table below will not compile.
#define QEL_RC_SET_T(name, engName)
#define QEL_RC_SET_Ta QEL_RC_SET_T
#define QEL_RC_SET__ QEL_RC_SET_T
// Pastes the eng column onto QEL_RC_SET_ to pick one of the macros above. Only name, eng and
// engName are used; the other columns are there to match the table's layout.
#define QEL_RC_FIELD(name, type, g, s, d, r, f, c, rec, recName, recDef, eng, engName, ...) \
    QEL_RC_SET_##eng(name, engName)
const SetField kSetFields[] = {QEL_PARAM_FIELDS(QEL_RC_FIELD)};
#undef QEL_RC_FIELD

// Null when the parameter table has no such name or when its tag produced no row.
const SetField* FindField(const std::string& name)
{
    for (const SetField& f : kSetFields)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

// Tells whether the user named the field, not whether it took effect: ApplySets may have passed
// over it as one the check does not follow.
bool WasSet(const Options& o, const char* field)
{
    return std::any_of(o.sets.begin(), o.sets.end(), [&](const auto& s) { return s.first == field; });
}

// Call it after the check has filled in its own values, which these replace, and with TechniqueId
// already set, since the snapping depends on it. Pairs are applied in the order given, so the last
// of two for one field wins. On false the fields before the faulty one are already written, and
// the run should not be started.
bool ApplySets(CEcRun& r, const Options& o)
{
    const Check* check = FindCheck(o.technique);
    const bool all = check && std::strcmp(check->sets, "*") == 0;
    std::vector<std::string> ignored;
    for (const auto& [name, text] : o.sets) {
        const SetField* f = FindField(name);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // Name and number are both tested before the check's list is consulted, so even a field
        // that would be ignored has to be well formed.
        if (!f) {
            Refuse("no technique field " + name);
            return false;
        }
        // strtod leaves end at the first character it did not read, so 0.1V stops at V and is
        // refused. It does accept inf and nan, which isfinite turns away. An empty text needs its
        // own test because end then points at the terminator, as after a good number.
        if (text.empty() || !end || *end || !std::isfinite(v)) {
            Refuse("cannot set " + name + "=" + text);
            return false;
        }
        // Not an error: the run goes ahead with the check's own value, and the names are collected
        // for one message at the end.
        if (!all && !(check && Listed(check->sets, name))) {
            ignored.push_back(name);
            continue;
        }
        f->set(r, v);
        // The range travels with its value, snapped to the ranges as the parameter dialogs do.
        float* range = name == "Sensitivity" ? &r.Sensitivity : name == "Sensitivity2" ? &r.Sensitivity2 : nullptr;
        // Only the two sensitivities are ranges; for other fields the value stands as written.
        if (!range) continue;
        SnapSensitivityValue(r.TechniqueId, range == &r.Sensitivity,
                             range == &r.Sensitivity ? r.SensitivityIndex : r.SensitivityIndex2, *range);
        // Compared as float because the field is one. A value such as 1e-4 differs between double
        // and float, and comparing with v itself would report a change where the range was taken
        // as given.
        if (*range != float(v)) std::printf("%s %g taken as the range %g A/V\n", name.c_str(), v, double(*range));
    }
    if (!ignored.empty())
        std::printf("ignored by %s (the check runs its own values): %s\n", o.technique.c_str(), Joined(ignored).c_str());
    return true;
}

// Builds the cell from the check's own one with the --cell texts on top, in order, so a later text
// overrides an earlier one. Comes back empty after a Refuse, and the check then has to end without
// running. Refusing matters because a reference that cannot follow a value would be compared with
// a different cell.
std::optional<emu::CellParams> CheckCell(const Options& o, emu::CellParams base)
{
    const Check* check = FindCheck(o.technique);
    emu::CellChoice choice;
    choice.diffusion = base;
    std::vector<std::string> ignored, refused;
    for (const std::string& text : o.cells) {
        for (const std::string& name : emu::DiffusionTextNames(text)) {
            // Each name goes one of three ways: followed, ignored because the rig has no use for
            // it, or refused. For a name without a catalogue row everything is refused.
            if (check && Listed(check->cell, name)) continue;
            std::vector<std::string>& to = check && Listed(check->cellIgnored, name) ? ignored : refused;
            // A name given in several texts is listed once.
            if (std::find(to.begin(), to.end(), name) == to.end()) to.push_back(name);
        }
        std::string why;
        // Applied even when a name is due to be ignored or refused. A text that cannot be read
        // therefore ends here with its own reason, ahead of the refusal below.
        if (!emu::ApplyCellText(text, &choice, &why)) {
            Refuse(why);
            return std::nullopt;
        }
    }
    // Decided after all the texts are read, so that one message names every value that does not
    // fit.
    if (!refused.empty()) {
        const std::string takes = check ? Joined(Words(check->cell)) : "";
        Refuse(o.technique + "'s reference cannot follow the cell's " + Joined(refused) +
               (takes.empty() ? " (it takes no cell values)" : " (it follows " + takes + ")"));
        return std::nullopt;
    }
    if (!ignored.empty()) std::printf("ignored by %s (its rig does not use them): %s\n", o.technique.c_str(), Joined(ignored).c_str());
    // A Randles circuit has no diffusion for the other references to follow. The loop check has a
    // closed form of its own for no cell, so it may take either kind.
    if (choice.randles && !(check && std::strcmp(check->name, "imp") == 0) && !(check && std::strcmp(check->name, "loop") == 0)) {
        Refuse(o.technique + " measures the diffusion cell: --cell randles:... is for imp and loop");
        return std::nullopt;
    }
    return choice.diffusion;
}

// Empty unless a text chose a circuit. Reasons are dropped here because ParseArguments has already
// tried every text and reported a bad one.
std::optional<emu::RandlesParams> CheckCircuit(const Options& o)
{
    emu::CellChoice choice;
    for (const std::string& text : o.cells) emu::ApplyCellText(text, &choice, nullptr);
    return choice.randles;
}

// The short form accompanies an error and lists only the names; the full one answers --help.
void PrintUsage(FILE* out, bool full)
{
    std::fprintf(out,
                 "usage: qel-runcheck CHECK [--cell TEXT]... [--set Field=value]... [--csv FILE]\n"
                 "       qel-runcheck cv|lsv [--rate V/s] ...\n"
                 "       qel-runcheck pac [--substrate insulator|conductor] [--gap UM] [--radius UM] [--rg RG] ...\n"
                 "       qel-runcheck loop --technique ID [--two-channel] ...\n"
                 "       qel-runcheck --help\n");
    if (!full) {
        std::fprintf(out, "CHECK: ");
        for (const Check& c : kChecks) std::fprintf(out, "%s ", c.name);
        std::fprintf(out, "\n");
        return;
    }
    std::fprintf(out,
                 "\nRuns one technique through the run engine against the software instrument and its\n"
                 "cell on virtual time, and prints each figure beside an independent reference.\n"
                 "Exit status: 0 every figure within its range, 1 a figure out of range or a run that\n"
                 "did not complete, 2 a command line or cell the check cannot take.\n\n"
                 "  --cell TEXT   the cell, as qel-emu takes it: diffusion:C=MM,D=CM2/S,E0=V,n=N,\n"
                 "                k0=CM/S,alpha=A,A=CM2,Ru=OHM,Cdl=F/CM2 (each optional, on top of the\n"
                 "                check's own cell) or randles:Rs=OHM,Rct=OHM,Cdl=F[,...] (imp, loop).\n"
                 "                The checks' potentials are written from E0', their currents for\n"
                 "                the default couple and scaled with the cell. Closed forms leave\n"
                 "                out the ohmic drop: a large Ru with a large current shows as such.\n"
                 "  --set F=V     a technique field by the parameter table's name (InitE, SampleInterval,\n"
                 "                RunTime, StepE1, Sensitivity, ...); Sensitivity moves the current range.\n"
                 "                A field the check does not follow is named as ignored and not used.\n"
                 "  --rate V/s    the scan rate of cv and lsv (ScanRate)\n"
                 "  --substrate, --gap UM (5..1000), --radius UM (tip radius, 0.5..50), --rg RG\n"
                 "                (1.1..20): the probe approach's substrate, start gap and tip\n"
                 "  --technique ID  the technique of `loop`; an id with a check below runs that check,\n"
                 "                the probe ids (23, 24, 25, 34, 39, 42) their probe check\n"
                 "  --two-channel the two-channel form of the pulse, staircase and square-wave loops\n"
                 "  --csv FILE    the run's points\n\n"
                 "checks (id: the technique; sets: the --set fields followed; cell: the cell values\n"
                 "followed, the others refused, except those the rig ignores):\n");
    // Printed from the catalogue itself, so the help shows the same lists that ApplySets and
    // CheckCell go by.
    for (const Check& c : kChecks) {
        std::fprintf(out, "  %-10s %s\n", c.name, c.about);
        if (c.technique >= 0) std::fprintf(out, "             id %d\n", c.technique);
        // The joined strings are temporaries that live until the fprintf call is done. Storing one
        // of these c_str() pointers first and printing it afterwards would leave it dangling.
        std::fprintf(out, "             sets: %s\n",
                     std::strcmp(c.sets, "*") == 0 ? "every field" : *c.sets ? Joined(Words(c.sets)).c_str() : "none");
        std::fprintf(out, "             cell: %s%s%s\n", *c.cell ? Joined(Words(c.cell)).c_str() : "none",
                     *c.cellIgnored ? "; ignores " : "", *c.cellIgnored ? Joined(Words(c.cellIgnored)).c_str() : "");
    }
}

// Returns 0 to go on, 1 when help was printed and nothing is left to do, and 2 after a message
// about a mistake. Only 0 means the options are complete; on 2 they may be half filled. Fields
// from --set are stored unchecked, as ApplySets judges them against the engine.
int ParseArguments(int argc, char** argv, Options& o)
{
    // Takes the whole text or nothing: 5um, an empty text, inf and nan all fail, and both limits
    // are allowed. Nothing is written on failure, so an option keeps its earlier value.
    auto number = [](const char* text, double lo, double hi, double* out) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (!end || end == text || *end || !std::isfinite(v) || v < lo || v > hi) return false;
        *out = v;
        return true;
    };
    // Hands back 2 so that each mistake can be reported and returned in one statement.
    auto wrong = [](const std::string& why) {
        std::fprintf(stderr, "qel-runcheck: %s\n", why.c_str());
        PrintUsage(stderr, false);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout, true);
            return 1;
        }
        if (a == "--two-channel") {
            o.twoChannel = true;
            continue;
        }
        if (a == "--png") {
            std::printf("--png: the plot images are drawn by the graphical front end; not available here\n");
            continue;
        }
        // A word without a leading dash names the check and may stand anywhere among the options.
        // A second one is an error, not a replacement.
        if (!a.empty() && a[0] != '-') {
            if (!o.technique.empty()) return wrong("one check at a time, not " + o.technique + " and " + a);
            o.technique = a;
            continue;
        }
        // From here on every option takes a value, so an unknown one at the end of the line is
        // reported as lacking its value.
        if (!hasValue) return wrong(a + " needs a value");
        // Taken whatever it looks like, so a negative number passes as a value; the following
        // option would too if the value were forgotten.
        const char* v = argv[++i];
        double x = 0;
        if (a == "--csv") o.csv = v;
        else if (a == "--rate") {
            if (!number(v, 1e-6, 100, &x)) return wrong("--rate takes a scan rate above 0 up to 100 V/s");
            // A shorthand for --set ScanRate, kept as text so that it follows the same path. A
            // later --set ScanRate overrides it, and a check that does not list the field reports
            // it as ignored.
            o.sets.emplace_back("ScanRate", v);
        } else if (a == "--technique") {
            // The floor test refuses 24.5, and the limits keep the conversion to int in range. No
            // negative id gets in, which leaves negative to mean that none was given.
            if (!number(v, 0, 1000, &x) || x != std::floor(x)) return wrong("--technique takes a technique id");
            o.techniqueId = int(x);
        } else if (a == "--set") {
            const std::string kv = v;
            // Splits at the first equals sign. An empty name is refused here, while an empty
            // value, as in InitE=, is left for ApplySets to refuse.
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) return wrong("--set takes Field=value");
            o.sets.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--cell") {
            emu::CellChoice check;
            std::string why;
            // The earlier texts are replayed into a scratch cell so that the new one is judged on
            // top of them. The result is thrown away: CheckCell applies the texts again to the
            // check's own cell.
            for (const std::string& text : o.cells) emu::ApplyCellText(text, &check, nullptr);
            if (!emu::ApplyCellText(v, &check, &why)) return wrong(why);
            o.cells.push_back(v);
        } else if (a == "--substrate") {
            o.substrate = v;
            if (o.substrate != "insulator" && o.substrate != "conductor")
                return wrong("--substrate takes insulator or conductor");
        } else if (a == "--gap") {
            if (!number(v, 5, 1000, &o.gap)) return wrong("--gap takes 5 to 1000 um");
        } else if (a == "--radius") {
            if (!number(v, 0.5, 50, &o.radius)) return wrong("--radius takes 0.5 to 50 um");
        } else if (a == "--rg") {
            if (!number(v, 1.1, 20, &o.rg)) return wrong("--rg takes 1.1 to 20");
        } else {
            return wrong("unknown option " + a);
        }
    }
    if (o.technique.empty()) return wrong("which check?");
    if (o.technique == "loop") {
        // The id is matched against the catalogue next, and a match changes the name: with 0 the
        // check becomes cv and follows cv's fields instead of every one. Rows with -1 cannot
        // match, so 9, which acv runs but does not list, stays a plain loop.
        if (o.techniqueId < 0) return wrong("loop needs --technique ID");
        // A technique with a check of its own runs that check, with its figures.
        for (const Check& c : kChecks)
            if (c.technique == o.techniqueId) o.technique = c.name;
        // Reached under the name loop only by an id without a row. Id 24 has become pac by now,
        // whose check attaches the rig itself.
        if (o.technique == "loop" &&
            std::find(std::begin(kProbeTechniques), std::end(kProbeTechniques), o.techniqueId) != std::end(kProbeTechniques))
            return wrong("technique " + std::to_string(o.techniqueId) + " needs the probe rig");
    } else if (o.techniqueId >= 0) {
        // Refused instead of dropped, since a named check already fixes its technique.
        return wrong("--technique goes with loop");
    }
    // Comes last so that it sees the final name. Past this point FindCheck has a row for the
    // technique, which ApplySets and CheckCell need in order to accept anything.
    if (!FindCheck(o.technique)) return wrong("no check " + o.technique);
    return 0;
}

}  // namespace runcheck
