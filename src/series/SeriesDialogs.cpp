/*
 * Pairs the names of dialog classes with functions that construct them. Building the table creates
 * no dialog; one comes into being when a caller invokes an entry's create, and the caller then
 * owns it.
 */
#include "series/SeriesDialogs.h"

#include "control/IrCompOfflineDialog.h"
#include "series/BaselineDialogs.h"
#include "series/CtrlStep29C.h"
#include "series/FilterDialogs.h"
#include "series/FitLimitDialogs.h"
#include "series/OptionDialogs.h"
#include "series/RepetitiveRunDialog.h"
#include "series/RunStatusDialogs.h"
#include "series/StripPrecondDialogs.h"

namespace {
// D must derive from Dialog and be default constructible, or the row fails to compile. The name is
// a separate argument that nothing compares with D, so keep the two in step by hand.
template <class D>
SeriesDialogClass Entry(const char* name) {
    // The lambda captures nothing, so an entry stays usable however long it is kept, and each call
    // yields a separate D handed out as a base pointer.
    return {name, [] { return std::unique_ptr<Dialog>(std::make_unique<D>()); }};
}
}  // namespace

// Builds a new vector on every call, in the order written. A class left out still compiles but is
// absent from the result, and duplicate names are not rejected.
std::vector<SeriesDialogClass> SeriesDialogClasses() {
    // clang-format off
    return {
        Entry<COption27>("COption27"),
        Entry<CFitR>("CFitR"),
        Entry<CFitC>("CFitC"),
        Entry<CFitL>("CFitL"),
        Entry<CFitQ>("CFitQ"),
        Entry<CFitT>("CFitT"),
        Entry<CFitO>("CFitO"),
        Entry<CBasecr27>("CBasecr27"),
        Entry<CBaseln27>("CBaseln27"),
        Entry<CChan>("CChan"),
        Entry<CMrun29>("CMrun29"),
        Entry<CStrip29>("CStrip29"),
        Entry<CStripping29C>("CStripping29C"),
        Entry<CPrecon29>("CPrecon29"),
        Entry<CPrecond29C>("CPrecond29C"),
        Entry<CRunSta26B>("CRunSta26B"),
        Entry<CRunSta23a>("CRunSta23a"),
        Entry<CRunSta23b>("CRunSta23b"),
        Entry<CRunSta24>("CRunSta24"),
        Entry<CRunSta25>("CRunSta25"),
        Entry<CRunSta26>("CRunSta26"),
        Entry<CRunSta26A>("CRunSta26A"),
        Entry<CRunSta29>("CRunSta29"),
        Entry<CRunSta32>("CRunSta32"),
        Entry<CFilter27>("CFilter27"),
        Entry<CFilter28>("CFilter28"),
        Entry<CFilter29>("CFilter29"),
        Entry<CFilter21A>("CFilter21A"),
        Entry<CFilter24>("CFilter24"),
        Entry<CFilter24B>("CFilter24B"),
        Entry<CFilter26>("CFilter26"),
        Entry<CFilter26B>("CFilter26B"),
        Entry<CFilter26C>("CFilter26C"),
        Entry<CFlt27A>("CFlt27A"),
        Entry<CIrComp>("CIrComp"),
        Entry<CCtrlStep29C>("CCtrlStep29C"),
    };
    // clang-format on
}
