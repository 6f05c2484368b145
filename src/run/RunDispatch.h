#pragma once
#include <functional>

class CEcRun;
class DrawContext;

// A run loop is its function; the null pointer is none. Which loop a run takes is decided by
// its technique's rule, which lives beside the loops in the folder that owns them and hands
// back the loop itself, so a loop that does not exist does not build.
using RunLoop = void (*)(CEcRun&, DrawContext&);
using RunLoopFn = std::function<void(CEcRun&, DrawContext&)>;
// A technique's rule: prepares what the chosen loop expects of the engine (second channel,
// quiet-time display, axes ...) and picks the loop.
using RunLoopRule = RunLoop (*)(CEcRun&);

// Applies the rule of the engine's technique and picks the loop to call; none for a
// technique without a rule (the engine is left as it was).
RunLoop SelectRunLoop(CEcRun& r);

// What to call for the loop: a replacement installed in its place, else the loop itself; none
// (an empty function) for none.
RunLoopFn FindRunLoop(RunLoop loop);

// A folder above this one hands the dispatch a technique's rule at start.
void ProvideLoopRule(int technique, RunLoopRule rule);
// The technique always runs this loop.
void ProvideFixedLoop(int technique, RunLoop loop);

// Installs a function in place of a loop (an empty function takes it back). Tests put a
// scripted loop here.
void SetRunLoop(RunLoop loop, RunLoopFn fn);
void ClearRunLoops();

// Steps the rules share.
namespace dispatch {
// A second signal is recorded, and a quiet time with a live plot only shows the number.
void SecondChannel(CEcRun& r);
// A quiet time with a live plot only shows the number.
void NumberOnlyQuietTime(CEcRun& r);
// With the second electrode (or its scan) on, the two-channel loop with a second signal;
// else the single one.
RunLoop BySecondElectrode(CEcRun& r, RunLoop single, RunLoop twoChannel);
}  // namespace dispatch

// A folder's loop list is a macro taking three kinds of entry, written one technique a line:
//   T(technique, rule)  the technique's rule, RunLoop rule(CEcRun&), picks among the loops;
//   F(technique, loop)  the technique always runs this loop;
//   L(loop)             a loop a rule picks (or the run calls through its hooks).
// `technique` is a TechniqueId name, `loop` the function void loop(CEcRun&, DrawContext&).
// QEL_DECLARE_RUN_LOOPS(list) declares the list's functions for the folder;
// QEL_PROVIDE_RUN_LOOPS(list), in the folder's registrar, hands the rules to the dispatch.
#define QEL_DECLARE_RUN_LOOPS(list) list(QEL_DECLARE_LOOP_RULE_, QEL_DECLARE_FIXED_LOOP_, QEL_DECLARE_RUN_LOOP_)
#define QEL_PROVIDE_RUN_LOOPS(list) list(QEL_PROVIDE_LOOP_RULE_, QEL_PROVIDE_FIXED_LOOP_, QEL_PROVIDE_RUN_LOOP_)

#define QEL_DECLARE_LOOP_RULE_(technique, rule) RunLoop rule(CEcRun& r);
#define QEL_DECLARE_FIXED_LOOP_(technique, loop) QEL_DECLARE_RUN_LOOP_(loop)
#define QEL_DECLARE_RUN_LOOP_(loop) void loop(CEcRun& r, DrawContext& dc);
#define QEL_PROVIDE_LOOP_RULE_(technique, rule) ProvideLoopRule(TechniqueId::technique, rule);
#define QEL_PROVIDE_FIXED_LOOP_(technique, loop) ProvideFixedLoop(TechniqueId::technique, loop);
#define QEL_PROVIDE_RUN_LOOP_(loop)
