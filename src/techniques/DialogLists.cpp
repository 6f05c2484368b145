/*
 * Builds the texts of the drop-down lists from a source and a mode. ListItems picks the source,
 * SensitivityItems the variant, and both get their decade texts from AddDecadeItems. The band
 * sensitivities, for one, are stored as indexes into these lists, so inserting or reordering items
 * changes what a stored value means.
 */
#include "techniques/DialogLists.h"

#include "platform/TextFormat.h"
#include "techniques/TechniqueTexts.h"

// Both ends are included; a first greater than last adds nothing.
void AddDecadeItems(std::vector<std::string>& items, int first, int last) {
    for (int k = first; k <= last; ++k) items.push_back(Format(TechText::kDecadeItem, k));
}

namespace {

void AddDecades(std::vector<std::string>& items, int first) { AddDecadeItems(items, first, 12); }

// Mode 0 gives 10 items (3 to 12), mode 1 gives 12, and mode 2 gives 12 counting its extra first
// item.
std::vector<std::string> SensitivityItems(int mode) {
    std::vector<std::string> items;
    switch (mode) {
        case 0:
            AddDecades(items, 3);
            break;
        case 1:
            AddDecades(items, 1);
            break;
        case 2:
            items.push_back(TechText::kSensTwoTenths);
            AddDecades(items, 2);
            break;
        default:
            break;
    }
    return items;
}

}  // namespace

std::vector<std::string> ListItems(ListSource source, int mode) {
    std::vector<std::string> items;
    switch (source) {
        case ListSource::None:
            break;
        case ListSource::Polarity:
            items.assign(std::begin(TechText::kPolarity), std::end(TechText::kPolarity));
            break;
        case ListSource::Bias:
            items.assign(std::begin(TechText::kBias), std::end(TechText::kBias));
            break;
        case ListSource::Sensitivity:
            items = SensitivityItems(mode);
            break;
        case ListSource::ChargeSensitivity:
            // Mode 3 is the plain mode 1 list, without the charge scales that mode 1 itself gets
            // below.
            if (mode == 3) return SensitivityItems(1);
            items = SensitivityItems(mode);
            if (mode == 0 || mode == 1) {
                for (const char* c : TechText::kChargeScales) items.push_back(c);
            }
            break;
        case ListSource::SensitivityWithAuto:
            items.push_back(TechText::kAutomatic);
            AddDecades(items, 1);
            break;
        case ListSource::Band:
            items.push_back(TechText::kAutomatic);
            // Starting at 0 puts decade k at index k + 1, behind the automatic entry: 1.e-003 is
            // item 4.
            AddDecades(items, 0);
            break;
    }
    return items;
}
