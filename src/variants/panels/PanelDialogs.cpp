#include "variants/panels/PanelDialogs.h"

#include "variants/panels/Mplxr27.h"
#include "variants/panels/SystemVariant.h"

namespace {
template <class D>
SeriesDialogClass Entry(const char* name) {
    return {name, [] { return std::unique_ptr<Dialog>(std::make_unique<D>()); }};
}
}  // namespace

std::vector<SeriesDialogClass> PanelDialogClasses() {
    // clang-format off
    return {
        Entry<CMplxr27>("CMplxr27"),
        Entry<CMp27Par>("CMp27Par"),
        Entry<CSystem>("CSystem"),
    };
    // clang-format on
}
