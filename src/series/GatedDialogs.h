#pragma once
#include <span>
#include <string>

#include "techniques/Param23F.h"
#include "techniques/SeriesDialog.h"

// The parameter dialog classes of the techniques this build does not offer, and the second
// layouts of the offered ones, by family.
struct VariantFamily {
    const char* name;  // also the name of its golden dump and transcription
    std::span<const SeriesDialogSpec> tables;
};
std::span<const VariantFamily> VariantDialogFamilies();
const SeriesDialogSpec* FindVariantDialog(const std::string& name);
// Enters every class into the parameter dialog registry with the record's bindings.
void RegisterVariantDialogs();

// The record field a member carries, by the member's record name (its alias) and element;
// null where the record has no counterpart.
float CParam23F::*VariantRecordFloat(const std::string& alias, int element);
int CParam23F::*VariantRecordInt(const std::string& alias);

std::span<const SeriesDialogSpec> VariantPulseDialogSpecs();
std::span<const SeriesDialogSpec> VariantAcDialogSpecs();
std::span<const SeriesDialogSpec> VariantAmpDialogSpecs();
std::span<const SeriesDialogSpec> VariantGalvanoDialogSpecs();
std::span<const SeriesDialogSpec> VariantStepDialogSpecs();
std::span<const SeriesDialogSpec> VariantSecondDialogSpecs();
std::span<const SeriesDialogSpec> VariantSignalDialogSpecs();
