/*
 * Builds the item texts that the series dialogs offer in their boxes and publishes each set as a
 * constant SeriesList. Small helpers generate items from a range of exponents or copy them from
 * the SeriesText tables, and makers without arguments combine these into finished lists. A
 * definition at the end ties a name and an item count to a maker, so a maker that yields more or
 * fewer items needs a new number there as well. All hands out pointers to these same constants,
 * for code that walks the lists without naming them.
 */
#include "series/SeriesLists.h"

#include "platform/TextFormat.h"
#include "techniques/DialogLists.h"
#include "series/SeriesDialogTexts.h"

namespace {

using Items = std::vector<std::string>;

Items Decades(int first, int last) {
    Items items;
    AddDecadeItems(items, first, last);
    return items;
}

// The 1, 5, 2 steps: n entries from 1e-<first> down, each written by `item(mantissa, exponent)`.
template <class Item>
Items Steps125(int first, int n, Item item) {
    // The 5 and the 2 belong to the decade below the preceding 1, so this order keeps the values
    // falling: 1e-1, 5e-2, 2e-2, 1e-2.
    static const int kMant[3] = {1, 5, 2};
    Items items;
    // With first = 1, k = 4 gives mantissa 5 and exponent 1 + 1 + 1 = 3, that is 5e-3; n = 34 ends
    // at k = 33, which is 1e-12.
    for (int k = 0; k < n; ++k)
        items.push_back(item(kMant[k % 3], first + k / 3 + (k % 3 ? 1 : 0)));
    return items;
}

// n entries from "1.e-0<first>" down.
Items Steps(int first, int n) {
    return Steps125(first, n, [](int m, int e) { return Format(SeriesText::kSensItem, m, e); });
}

// The first list is taken by value, so the items of `b` are appended to a copy and neither
// argument of the caller changes.
Items Join(Items a, const Items& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies a table of C strings into owned strings; no pointer in it may be null, since std::string
// cannot be built from one.
Items Texts(std::span<const char* const> t) { return Items(t.begin(), t.end()); }

Items MakeD3_9() { return Decades(3, 9); }
Items MakeD2_9() { return Decades(2, 9); }
Items MakeD3_12() { return Decades(3, 12); }
Items MakeD1_12() { return Decades(1, 12); }
Items MakeD1_7() { return Decades(1, 7); }
Items MakeT2_10() { return Join({SeriesText::kTwoTenths}, Decades(2, 10)); }
Items MakeT2_12() { return Join({SeriesText::kTwoTenths}, Decades(2, 12)); }
Items MakeF1_12() { return Steps(1, 34); }
Items MakeF1_10() { return Steps(1, 28); }
Items MakeG1_12() {
    // The first three steps (1e-1, 5e-2, 2e-2) give way to the three fixed texts and the rest goes
    // on from 1e-2, so the count stays 3 + 31 = 34. The steps need a variable because both
    // iterators must come from the same vector.
    Items f = Steps(1, 34);
    return Join({SeriesText::kTwoTenths, SeriesText::kOneTenth, SeriesText::kFourHundredths},
                Items(f.begin() + 3, f.end()));
}
// The last of the 23 entries is k = 22: mantissa 5, exponent 3 + 7 + 1 = 11, so the list ends on
// 5e-11.
Items MakeF3_11() { return Steps(3, 23); }
// The steps with a unit ("5.e-2 A/V"), n entries from "1.e-<first>".
Items UnitSteps(int first, int n, const char* unit) {
    return Steps125(first, n,
                    [unit](int m, int e) { return Format(SeriesText::kUnitItem, m, e, unit); });
}
Items UnitDecades(int first, int last, const char* unit) {
    Items items;
    // Both ends are included: 3 to 12 gives ten items, and a `last` below `first` gives none.
    for (int k = first; k <= last; ++k) items.push_back(Format(SeriesText::kUnitItem, 1, k, unit));
    return items;
}
Items MakeFC1_12() {
    // The ten charge steps run from 1e-6 to 1e-9 and come after the 34 current steps, so the first
    // charge entry has index 34.
    return Join(UnitSteps(1, 34, SeriesText::kAmpsPerVolt), UnitSteps(6, 10, SeriesText::kCoulombsPerVolt));
}
Items MakeDC3_12() {
    return Join(UnitDecades(3, 12, SeriesText::kAmpsPerVolt),
                UnitDecades(6, 9, SeriesText::kCoulombsPerVolt));
}
Items MakePolarity() { return Texts(SeriesText::kPolarity); }
Items MakeCathodicAnodic() { return Texts(SeriesText::kCathodicAnodic); }
Items MakeDischargeCharge() { return Texts(SeriesText::kDischargeCharge); }
Items MakeScales() { return Texts(SeriesText::kScales); }
Items MakeBias() { return Texts(SeriesText::kBias); }
Items MakeD2_10() { return Decades(2, 10); }
// The heading text moves the steps up by one index: 1e-1 is item 1, and the 26th step, 5e-10, is
// item 26.
Items MakeA1_10() { return Join({SeriesText::kAutomatic}, Steps(1, 26)); }
Items MakeA1_12() { return Join({SeriesText::kAutomatic}, Steps(1, 34)); }
Items MakeA0_12() { return Join({SeriesText::kAutomatic}, Decades(0, 12)); }
Items MakeA1_7() { return Join({SeriesText::kAutomatic}, Decades(1, 7)); }
Items MakeFilterTypes() { return Texts(SeriesText::kFilterTypes); }
Items MakeBias5() { return Texts(SeriesText::kBiasFive); }
Items MakePpd7() { return Texts(SeriesText::kPointsPerDecade); }
Items MakePpd6() {
    Items items = MakePpd7();
    // Only the last item goes, so indexes 0 to 5 mean the same in both lists.
    items.pop_back();
    return items;
}
Items MakeFtTotals() { return Texts(SeriesText::kFtacvTotals); }
Items MakeFtPerSine() { return Texts(SeriesText::kFtacvPointsPerSine); }

}  // namespace

namespace SeriesLists {
// The header's extern declarations give these constants external linkage; without them a const
// here would be private to this file. Makers are passed as functions, not called at this point.
const SeriesList kD3_9{"D3-9", 7, MakeD3_9};
const SeriesList kD2_9{"D2-9", 8, MakeD2_9};
const SeriesList kD3_12{"D3-12", 10, MakeD3_12};
const SeriesList kD1_12{"D1-12", 12, MakeD1_12};
const SeriesList kD1_7{"D1-7", 7, MakeD1_7};
const SeriesList kT2_10{"T2-10", 10, MakeT2_10};
const SeriesList kT2_12{"T2-12", 12, MakeT2_12};
const SeriesList kF1_12{"F1-12", 34, MakeF1_12};
const SeriesList kF1_10{"F1-10", 28, MakeF1_10};
const SeriesList kG1_12{"G1-12", 34, MakeG1_12};
const SeriesList kF3_11{"F3-11", 23, MakeF3_11};
const SeriesList kFC1_12{"FC1-12", 44, MakeFC1_12};
const SeriesList kDC3_12{"DC3-12", 14, MakeDC3_12};
const SeriesList kPolarity{"polarity", 2, MakePolarity, true};
const SeriesList kCathodicAnodic{"cathodic/anodic", 2, MakeCathodicAnodic};
const SeriesList kDischargeCharge{"discharge/charge", 2, MakeDischargeCharge};
const SeriesList kScales{"scales", 3, MakeScales, true};
const SeriesList kBias{"bias", 4, MakeBias};
const SeriesList kD2_10{"D2-10", 9, MakeD2_10};
const SeriesList kFilterTypes{"filter types", 4, MakeFilterTypes};
// The probe dialogs sort their boxes; the decades keep their order when sorted.
const SeriesList kD3_12Sorted{"D3-12 sorted", 10, MakeD3_12, true};
const SeriesList kA1_10{"A1-10", 27, MakeA1_10};
const SeriesList kA1_12{"A1-12", 35, MakeA1_12};
const SeriesList kA0_12{"A0-12", 14, MakeA0_12};
const SeriesList kA1_7{"A1-7", 8, MakeA1_7};
const SeriesList kBias5{"bias5", 5, MakeBias5};
const SeriesList kPpd7{"ppd7", 7, MakePpd7};
const SeriesList kPpd6{"ppd6", 6, MakePpd6};
const SeriesList kFtTotals{"ft totals", 4, MakeFtTotals};
const SeriesList kFtPerSine{"ft per sine", 7, MakeFtPerSine};

std::span<const SeriesList* const> All() {
    // Kept by hand: a new list has to be entered here too, or code that walks All will not see it.
    // The array is static because the returned span only points at it.
    static const SeriesList* const all[] = {
        &kD3_9,  &kD2_9,  &kD3_12, &kD1_12, &kD1_7,    &kT2_10,          &kT2_12,
        &kF1_12, &kF1_10, &kG1_12, &kF3_11, &kFC1_12,  &kDC3_12,         &kPolarity,
        &kCathodicAnodic, &kDischargeCharge, &kScales, &kBias,  &kD2_10,          &kFilterTypes, &kD3_12Sorted,
        &kA1_10, &kA1_12, &kA0_12, &kA1_7, &kBias5,
        &kPpd7,  &kPpd6,  &kFtTotals, &kFtPerSine};
    return all;
}
}  // namespace SeriesLists
