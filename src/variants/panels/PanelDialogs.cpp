/*
 * Builds the list that pairs a panel dialog's class name, as a string, with a function that
 * creates that dialog on the heap. Entry makes one pair from a type and a name; PanelDialogClasses
 * returns the pairs in a new vector, and a dialog is constructed only when its entry's function is
 * called.
 */
#include "variants/panels/PanelDialogs.h"

#include "variants/panels/CellVariants.h"
#include "variants/panels/CloseLp.h"
#include "variants/panels/Dac27B.h"
#include "variants/panels/MotorChainTest.h"
#include "variants/panels/Motmacro.h"
#include "variants/panels/Mplxr27.h"
#include "variants/panels/Mptest26B.h"
#include "variants/panels/Probe.h"
#include "variants/panels/Probe262C.h"
#include "variants/panels/Probe26B.h"
#include "variants/panels/Probe26C.h"
#include "variants/panels/ProbeStatus.h"
#include "variants/panels/StepperPanel.h"
#include "variants/panels/SystemVariant.h"
#include "variants/panels/Test29C.h"

namespace {
// D must derive from Dialog and be constructible without arguments; CStepper qualifies because its
// constructor parameters all have defaults. The compiler does not check that the name matches D.
template <class D>
SeriesDialogClass Entry(const char* name) {
    // The explicit conversion makes the lambda return the base pointer; the caller owns the new
    // dialog.
    return {name, [] { return std::unique_ptr<Dialog>(std::make_unique<D>()); }};
}
}  // namespace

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
