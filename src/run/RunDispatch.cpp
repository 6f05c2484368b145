#include "run/RunDispatch.h"

#include <map>
#include <string>

#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "techniques/catalogue/TechniqueId.h"

namespace {

struct Rule {
    RunLoopRule rule = nullptr;
    RunLoop fixed;  // the loop of a technique that always runs the same one
};

struct Tables {
    Rule rules[TechniqueId::kCount];
    std::map<std::string, RunLoopFn, std::less<>> provided, installed;
};

// This folder's own loops and rules are there from the start; the other folders' come from
// their registrars.
Tables MakeTables() {
    Tables t;
#define QEL_OWN_RULE_(technique, select) t.rules[TechniqueId::technique].rule = select;
#define QEL_OWN_FIXED_(technique, loop) \
    t.rules[TechniqueId::technique].fixed = #loop; QEL_OWN_LOOP_(loop)
#define QEL_OWN_LOOP_(loop) t.provided[#loop] = loop;
    QEL_DC_RUN_LOOPS(QEL_OWN_RULE_, QEL_OWN_FIXED_, QEL_OWN_LOOP_)
#undef QEL_OWN_RULE_
#undef QEL_OWN_FIXED_
#undef QEL_OWN_LOOP_
    return t;
}

Tables& Table() {
    static Tables t = MakeTables();
    return t;
}

Rule* RuleOf(int technique) {
    return TechniqueId::IsKnown(technique) ? &Table().rules[technique] : nullptr;
}

const RunLoopFn* Lookup(const std::map<std::string, RunLoopFn, std::less<>>& m, RunLoop loop) {
    const auto it = m.find(loop);
    return it != m.end() && it->second ? &it->second : nullptr;
}

}  // namespace

namespace dispatch {

void SecondChannel(CEcRun& r) {
    r.SecondChannelData = 1;
    NumberOnlyQuietTime(r);
}

void NumberOnlyQuietTime(CEcRun& r) {
    if (r.QuietCurrentDisplay == 2) r.QuietCurrentDisplay = 1;
}

RunLoop BySecondElectrode(CEcRun& r, RunLoop single, RunLoop twoChannel) {
    if (!r.SecondElectrodeOn && !r.Electrode2Scan) return single;
    SecondChannel(r);
    return twoChannel;
}

}  // namespace dispatch

RunLoop SelectRunLoop(CEcRun& r) {
    g_bProbeRun = 0;
    g_bProbeSecondChannel = 0;
    // The technique gate keeps every id without a rule away.
    const Rule* rule = RuleOf(r.TechniqueId);
    if (!rule) return {};
    return rule->rule ? rule->rule(r) : rule->fixed;
}

RunLoopFn FindRunLoop(RunLoop loop) {
    if (loop.empty()) return {};
    const Tables& t = Table();
    if (const RunLoopFn* fn = Lookup(t.installed, loop)) return *fn;
    if (const RunLoopFn* fn = Lookup(t.provided, loop)) return *fn;
    return {};
}

void ProvideRunLoop(RunLoop loop, RunLoopFn fn) {
    if (!loop.empty()) Table().provided[std::string(loop)] = std::move(fn);
}

void ProvideLoopRule(int technique, RunLoopRule rule) {
    if (Rule* r = RuleOf(technique)) *r = {rule, {}};
}

void ProvideFixedLoop(int technique, RunLoop loop) {
    if (Rule* r = RuleOf(technique)) *r = {nullptr, loop};
}

void SetRunLoop(RunLoop loop, RunLoopFn fn) {
    if (!loop.empty()) Table().installed[std::string(loop)] = std::move(fn);
}

void ClearRunLoops() {
    Table().installed.clear();
}
