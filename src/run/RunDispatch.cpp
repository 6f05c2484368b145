/*
 * Chooses the loop a run executes and resolves it to something callable. A table indexed by
 * technique id holds a rule or a fixed loop, while a map keyed by loop pointer holds replacements.
 * SelectRunLoop runs the rule, which may also change the engine; its result goes to FindRunLoop,
 * which prefers a replacement.
 */
#include "run/RunDispatch.h"

#include <map>

#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"

namespace {

// The rule wins over the fixed loop. Both null means the technique has no loop.
struct Rule {
    RunLoopRule rule = nullptr;
    RunLoop fixed = nullptr;  // the loop of a technique that always runs the same one
};

struct Tables {
    Rule rules[TechniqueId::kCount];
    std::map<RunLoop, RunLoopFn> installed;
};

// This folder's own rules are there from the start; the other folders' come from their
// registrars.
Tables MakeTables() {
    Tables t;
#define QEL_OWN_RULE_(technique, select) t.rules[TechniqueId::technique].rule = select;
#define QEL_OWN_FIXED_(technique, loop) t.rules[TechniqueId::technique].fixed = loop;
#define QEL_OWN_LOOP_(loop)
    QEL_DC_RUN_LOOPS(QEL_OWN_RULE_, QEL_OWN_FIXED_, QEL_OWN_LOOP_)
#undef QEL_OWN_RULE_
#undef QEL_OWN_FIXED_
#undef QEL_OWN_LOOP_
    return t;
}

Tables& Table() {
    // Built on first use, so a registrar running during static initialisation overrides these
    // entries instead of being overwritten.
    static Tables t = MakeTables();
    return t;
}

Rule* RuleOf(int technique) {
    // The check keeps ids such as -1 or kCount from indexing outside the array.
    return TechniqueId::IsKnown(technique) ? &Table().rules[technique] : nullptr;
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
    // Cleared before the rule runs, so whatever a rule sets survives and the previous run's values
    // do not.
    g_bProbeRun = 0;
    g_bProbeSecondChannel = 0;
    // The technique gate keeps every id without a rule away.
    const Rule* rule = RuleOf(r.TechniqueId);
    if (!rule) return nullptr;
    return rule->rule ? rule->rule(r) : rule->fixed;
}

RunLoopFn FindRunLoop(RunLoop loop) {
    if (!loop) return {};
    const auto& installed = Table().installed;
    const auto it = installed.find(loop);
    if (it != installed.end() && it->second) return it->second;
    return loop;
}

void ProvideLoopRule(int technique, RunLoopRule rule) {
    if (Rule* r = RuleOf(technique)) *r = {rule, nullptr};
}

void ProvideFixedLoop(int technique, RunLoop loop) {
    if (Rule* r = RuleOf(technique)) *r = {nullptr, loop};
}

void SetRunLoop(RunLoop loop, RunLoopFn fn) {
    if (!loop) return;
    if (fn) Table().installed[loop] = std::move(fn);
    else Table().installed.erase(loop);
}

void ClearRunLoops() {
    Table().installed.clear();
}
