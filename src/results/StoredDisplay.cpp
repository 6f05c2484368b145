// Whether a display shows the stored values themselves, so that an edit of the display may be
// written back into the acquisition array at the same index.
#include "results/Derive.h"

namespace Derive {

bool ShowsStoredY(const EcParamBlock& d, bool modifyForms) {
    if (Disp::CurrentDensity(d) && AreaUsable(Disp::ElectrodeArea(d))) return false;
    if (Disp::DataChoice(d) != 0 || Disp::SpectrumDisplay(d)) return false;
    const int form = Disp::DisplayForm(d);
    switch (Disp::TechniqueId(d)) {
    case 0: case 1: case 2: case 4: case 5: case 12: case 26:
        return form == 0;  // current, charge or potential against potential or time
    case 3:
        return form == 2;  // i - E
    case 14: case 17: case 28:
        // The Data Point Modifying forms, whose write-back is their exact inverse.
        return modifyForms && (form == 50 || form == 51);
    default:
        return form == 0 && !Disp::SecondChannel(d);
    }
}

}  // namespace Derive
