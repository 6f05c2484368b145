/*
 * Builds a list that pairs each panel's class name with a function creating that panel. Listing
 * constructs no dialog; one comes into being when a caller runs an entry's function, and that
 * caller then owns it.
 */
#include "positioners/PanelDialogs.h"

#include "positioners/CellVariants.h"
#include "positioners/CloseLp.h"
#include "positioners/Dac27B.h"
#include "positioners/MotorChainTest.h"
#include "positioners/Motmacro.h"
#include "positioners/Mplxr27.h"
#include "positioners/Mptest26B.h"
#include "positioners/Probe.h"
#include "positioners/Probe262C.h"
#include "positioners/Probe26B.h"
#include "positioners/Probe26C.h"
#include "positioners/ProbeStatus.h"
#include "positioners/StepperPanel.h"
#include "positioners/SystemVariant.h"
#include "positioners/Test29C.h"

namespace {
// D must derive from Dialog and be constructible without arguments; CMptest26B qualifies because
// its constructor parameters all have defaults.
template <class D>
SeriesDialogClass Entry(const char* name) {
    // The explicit conversion makes each lambda return a Dialog pointer, so entries of different
    // classes share one type.
    return {name, [] { return std::unique_ptr<Dialog>(std::make_unique<D>()); }};
}
}  // namespace

// The list is written by hand: a panel without a row here stays out of whatever walks it.
std::vector<SeriesDialogClass> PanelDialogClasses() {
    // clang-format off
    return {
        Entry<CMplxr27>("CMplxr27"),
        Entry<CMp27Par>("CMp27Par"),
        Entry<CSystem>("CSystem"),
        Entry<CCell29>("CCell29"),
        Entry<CCell29C>("CCell29C"),
        Entry<CCell32>("CCell32"),
        Entry<CCell21>("CCell21"),
        Entry<CCell24>("CCell24"),
        Entry<CCell25>("CCell25"),
        Entry<CCell26>("CCell26"),
        Entry<CCell26B>("CCell26B"),
        Entry<CDac27B>("CDac27B"),
        Entry<CTest29C>("CTest29C"),
        Entry<CXyz>("CXyz"),
        Entry<CXyz26B>("CXyz26B"),
        Entry<CCloseLp>("CCloseLp"),
        Entry<CStepper>("CStepper"),
        Entry<CStepper2>("CStepper2"),
        Entry<CMotorChainTest>("CMotorChainTest"),
        Entry<CMotmacro>("CMotmacro"),
        Entry<CProbe26C>("CProbe26C"),
        Entry<CMptest26B>("CMptest26B"),
        Entry<CProbe262C>("CProbe262C"),
        Entry<CProbe26B>("CProbe26B"),
        Entry<CProbe>("CProbe"),
    };
    // clang-format on
}
