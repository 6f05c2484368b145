#pragma once
#include <memory>
#include <span>
#include <string>

#include "techniques/SeriesDialog.h"

// The parameter dialog classes of the other instrument series, by family.
struct SeriesFamily {
    const char* name;  // also the name of its golden dump and transcription
    std::span<const SeriesDialogSpec> tables;
};

std::span<const SeriesFamily> SeriesDialogFamilies();
// Every class, in family order.
std::span<const SeriesDialogSpec* const> SeriesDialogs();
const SeriesDialogSpec* FindSeriesDialog(const std::string& name);
// A new dialog of the class; null for an unknown name.
std::unique_ptr<CSeriesDialog> CreateSeriesDialog(const std::string& name);
// Enters every class into the parameter dialog registry, where the records find them.
void RegisterSeriesDialogs();

// The family tables.
std::span<const SeriesDialogSpec> CaDialogSpecs();
std::span<const SeriesDialogSpec> CvDialogSpecs();
std::span<const SeriesDialogSpec> PulseDialogSpecs();
std::span<const SeriesDialogSpec> CcBeDialogSpecs();
std::span<const SeriesDialogSpec> AcvDialogSpecs();
std::span<const SeriesDialogSpec> CpDialogSpecs();
std::span<const SeriesDialogSpec> LsvDialogSpecs();
std::span<const SeriesDialogSpec> NpvOcptDialogSpecs();
std::span<const SeriesDialogSpec> AuxDialogSpecs();
std::span<const SeriesDialogSpec> SwvScvDialogSpecs();
std::span<const SeriesDialogSpec> ItDialogSpecs();
std::span<const SeriesDialogSpec> ProbeDialogSpecs();
std::span<const SeriesDialogSpec> PsaHmvTafelDialogSpecs();
std::span<const SeriesDialogSpec> FtShacvDialogSpecs();
std::span<const SeriesDialogSpec> ImpedanceDialogSpecs();
std::span<const SeriesDialogSpec> PulseAmpDialogSpecs();
std::span<const SeriesDialogSpec> StepDialogSpecs();
std::span<const SeriesDialogSpec> ImpedanceBandDialogSpecs();
