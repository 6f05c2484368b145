// Whether a display shows the stored values themselves, so that an edit of the display may be
// written back into the acquisition array at the same index.
#include "results/Derive.h"
#include "app/DisplayFields.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace Derive {

namespace {
// The form part: the form shows the stored values, per area or not.
bool StoredForm(const EcParamBlock& d, bool modifyForms) {
    if (Disp::DataChoice(d) != 0 || Disp::SpectrumDisplay(d)) return false;
    const int form = Disp::DisplayForm(d);
    // Current, charge or potential against potential or time.
    if (TechniqueSets::kStoredFirstForm.Has(d.TechniqueId)) return form == kFirstForm;
    switch (d.TechniqueId) {
    case TechniqueId::Tafel:
        return form == TafelForm::CurrentAgainstE;
    default:
        // The Data Point Modifying forms, whose write-back is their exact inverse.
        if (TechniqueSets::kImpedanceMeasurement.Has(d.TechniqueId))
            return modifyForms &&
                   (form == PointModifyForm::RealPart || form == PointModifyForm::ImaginaryPart);
        return form == kFirstForm && !Disp::SecondChannel(d);
    }
}
}  // namespace

bool ShowsStoredY(const EcParamBlock& d, bool modifyForms) {
    return !ShownQuantityOf(d).area.PerArea() && StoredForm(d, modifyForms);
}

float StoredYFactor(const EcParamBlock& d, bool modifyForms) {
    if (ShowsStoredY(d, modifyForms)) return 1.0f;
    const AreaShown area = ShownQuantityOf(d).area;
    if (!area.SignalPerArea()) return 0.0f;
    // The same form without the division: the stored values over the area.
    return StoredForm(d, modifyForms) ? area.area : 0.0f;
}

}  // namespace Derive
