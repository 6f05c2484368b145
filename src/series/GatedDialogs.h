#pragma once
#include <span>
#include <string>

#include "techniques/Param23F.h"
#include "techniques/SeriesDialog.h"

// The parameter dialog classes of the techniques this build does not offer, and the second
// layouts of the offered ones, by family.
struct GatedDialogFamily {
    const char* name;  // also the name of its golden dump and transcription
    std::span<const SeriesDialogSpec> tables;
};
std::span<const GatedDialogFamily> GatedDialogFamilies();
const SeriesDialogSpec* FindGatedDialog(const std::string& name);
// Enters every class into the parameter dialog registry with the record's bindings.
void RegisterGatedDialogs();

// The record field a member carries, by the member's record name (its alias) and element;
// null where the record has no counterpart.
float CParam23F::*Param23FFloatField(const std::string& alias, int element);
int CParam23F::*Param23FIntField(const std::string& alias);

std::span<const SeriesDialogSpec> GatedPulseDialogSpecs();
std::span<const SeriesDialogSpec> GatedAcDialogSpecs();
std::span<const SeriesDialogSpec> GatedAmpDialogSpecs();
std::span<const SeriesDialogSpec> GatedGalvanoDialogSpecs();
std::span<const SeriesDialogSpec> GatedStepDialogSpecs();
std::span<const SeriesDialogSpec> GatedSecondDialogSpecs();
std::span<const SeriesDialogSpec> GatedSignalDialogSpecs();
