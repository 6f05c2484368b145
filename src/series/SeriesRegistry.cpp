/*
 * Joins the dialog specs of the families into one flat list, built on first use and kept from then
 * on. Lookup by name, creation and registration work from that list, so a family added to the
 * array reaches them all. Creation by name works without registration; RegisterSeriesDialogs is
 * needed only before something asks the parameter dialog registry.
 */
#include "series/SeriesRegistry.h"

#include <vector>

#include "techniques/ParamDispatch.h"

std::span<const SeriesFamily> SeriesDialogFamilies() {
    // Listed here, not registered at start-up: a static library drops what nothing references.
    static const SeriesFamily families[] = {
        {"cv", CvDialogSpecs()},
        {"ca", CaDialogSpecs()},
        {"ccbe", CcBeDialogSpecs()},
        {"acv", AcvDialogSpecs()},
        {"pulse", PulseDialogSpecs()},
        {"cp", CpDialogSpecs()},
        {"lsv", LsvDialogSpecs()},
        {"npvocpt", NpvOcptDialogSpecs()},
        {"aux", AuxDialogSpecs()},
        {"swvscv", SwvScvDialogSpecs()},
        {"it", ItDialogSpecs()},
        {"probe", ProbeDialogSpecs()},
        {"psahmvtafel", PsaHmvTafelDialogSpecs()},
        {"ftshacv", FtShacvDialogSpecs()},
        {"impedance", ImpedanceDialogSpecs()},
        {"pulseamp", PulseAmpDialogSpecs()},
        {"steps", StepDialogSpecs()},
        {"impedancebands", ImpedanceBandDialogSpecs()},
    };
    return families;
}

std::span<const SeriesDialogSpec* const> SeriesDialogs() {
    // The list holds addresses inside the family tables, not copies, so those tables must stay in
    // place until the program ends.
    static const std::vector<const SeriesDialogSpec*> all = [] {
        std::vector<const SeriesDialogSpec*> v;
        for (const SeriesFamily& f : SeriesDialogFamilies()) {
            for (const SeriesDialogSpec& s : f.tables) v.push_back(&s);
        }
        return v;
    }();
    return all;
}

const SeriesDialogSpec* FindSeriesDialog(const std::string& name) {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        // With a duplicate name the first in family order wins.
        if (name == s->name) return s;
    }
    return nullptr;
}

std::unique_ptr<CSeriesDialog> CreateSeriesDialog(const std::string& name) {
    const SeriesDialogSpec* s = FindSeriesDialog(name);
    return s ? std::make_unique<CSeriesDialog>(*s) : nullptr;
}

void RegisterSeriesDialogs() {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        ParamDialogClass cls;
        // Captures the pointer by value, as the loop variable is gone when create runs.
        cls.create = [s]() -> std::unique_ptr<Dialog> { return std::make_unique<CSeriesDialog>(*s); };
        RegisterParamDialogClass(s->name, std::move(cls));
    }
}
