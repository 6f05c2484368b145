/*
 * Carries the simulation settings and the setup set's scan parameters into a CSimDlg and takes the
 * edited values back. FillSimDialog loads the dialog before it is shown or used hidden, and the
 * two Take functions later store from it, one the values and the other the parsed mechanism
 * tables. Table copies are whole arrays, so the document's and the dialog's arrays have to keep
 * matching lengths.
 */
#include "cvsim/SimDialogExchange.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/DisplayFields.h"
#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "cvsim/SimDlg.h"

// Converts through double and cuts off the fraction, so 12.9 gives 12. Negative input gives 0, and
// 5e9 gives 2000000000, which is also the upper limit of the dialog's edit. Infinity and NaN are
// caught first, because converting them to int is undefined.
int WholeMicroseconds(float us) {
    if (!std::isfinite(us)) return 0;
    return int(std::trunc(std::clamp(double(us), 0.0, 2e9)));
}

double SimulationArea(const DocDataSet& set) { return Disp::ElectrodeArea(set.m_setup); }

// Reads the scan from set.m_setup, while TakeSimDialogValues writes it through NextRunParams.
// Technique, sensitivity and quiet time travel in this direction only.
void FillSimDialog(const DocCvSimSettings& sim, const DocDataSet& set, CSimDlg& dlg) {
    const EcParamBlock& s = set.m_setup;
    dlg.m_bShowProfile = sim.m_bSimShowProfile;
    dlg.m_bInitEquilibrium = sim.m_bSimEquilibrium;
    dlg.m_bDimensionless = sim.m_bSimDimensionless;
    dlg.m_technique = s.TechniqueId;
    dlg.m_mechanismIndex = sim.m_nCvSimMode;
    dlg.m_system = sim.m_nSimSystem;
    dlg.m_initE = s.InitE;
    dlg.m_highE = s.HighE;
    dlg.m_lowE = s.LowE;
    dlg.m_polarity = s.InitPN;
    // "Sweep Segments" is what the user asked for; Segment what the last run or simulation
    // produced (fewer after a stop).
    dlg.m_segments = Disp::Segments(s);
    dlg.m_sweepSegments = s.SweepSegments2;
    dlg.m_scanRate = s.ScanRate;
    dlg.m_quietTime = s.QuietTime;
    dlg.m_sensIndex = s.SensitivityIndex;
    dlg.m_sensitivity = s.Sensitivity;
    dlg.m_sampleInterval = s.SampleInterval;
    dlg.m_temperature = sim.m_fSimTemperature;
    dlg.m_area = float(SimulationArea(set));
    dlg.m_resistance = sim.m_fSimResistance;
    dlg.m_capacitance = sim.m_fSimCapacitance;
    dlg.m_concRange = sim.m_concRange;
    dlg.m_distRange = sim.m_distRange;
    dlg.m_delayLoop = WholeMicroseconds(sim.m_delayLoop);
    dlg.m_mechanism = sim.m_strMechanism;
    // The length comes from the source array: 14 entries for the three kinetic tables, 10 for
    // concentrations and diffusion coefficients. Entry 0 is copied too, although reactions and
    // species count from 1.
    std::copy(std::begin(sim.m_fSimTableA), std::end(sim.m_fSimTableA), dlg.m_kfKo);
    std::copy(std::begin(sim.m_fSimTableB), std::end(sim.m_fSimTableB), dlg.m_kbEo);
    std::copy(std::begin(sim.m_fSimTableC), std::end(sim.m_fSimTableC), dlg.m_alpha);
    std::copy(std::begin(sim.m_fSimTableD), std::end(sim.m_fSimTableD), dlg.m_conc);
    std::copy(std::begin(sim.m_fSimTableE), std::end(sim.m_fSimTableE), dlg.m_diffCoef);
    dlg.m_nSpecies = sim.m_nSimMechCount1;
    dlg.m_nReactions = sim.m_nSimMechCount2;
    std::copy(std::begin(sim.m_nSimCodes), std::end(sim.m_nSimCodes), dlg.m_speciesLetter);
    // The line texts must be in place before TakeValueKinds below, which reads the kind of each
    // reaction from them.
    std::copy(std::begin(sim.m_nSimMatrix), std::end(sim.m_nSimMatrix), dlg.m_reactionText);
    // The document's values belong to the mechanism its tables were last taken from.
    dlg.TakeValueKinds();
}

void TakeSimDialogValues(const CSimDlg& dlg, DocCvSimSettings& sim, DocDataSet& set) {
    EcParamBlock& s = set.NextRunParams(SetupWriter::SetupDialog);
    sim.m_bSimShowProfile = dlg.m_bShowProfile;
    sim.m_bSimEquilibrium = dlg.m_bInitEquilibrium;
    sim.m_bSimDimensionless = dlg.m_bDimensionless;
    sim.m_nCvSimMode = dlg.m_mechanismIndex;
    sim.m_nSimSystem = dlg.m_system;
    s.InitE = dlg.m_initE;
    s.HighE = dlg.m_highE;
    s.LowE = dlg.m_lowE;
    s.InitPN = dlg.m_polarity;
    s.SampleInterval = dlg.m_sampleInterval;
    // Disp::Segments and Disp::ElectrodeArea give access to the field itself, so assigning to the
    // call stores into the parameter block.
    Disp::Segments(s) = dlg.m_segments;
    s.SweepSegments2 = dlg.m_sweepSegments;
    s.ScanRate = dlg.m_scanRate;
    sim.m_fSimTemperature = dlg.m_temperature;
    Disp::ElectrodeArea(s) = dlg.m_area;
    sim.m_fSimResistance = dlg.m_resistance;
    sim.m_fSimCapacitance = dlg.m_capacitance;
    sim.m_concRange = dlg.m_concRange;
    sim.m_distRange = dlg.m_distRange;
    // A float holds whole numbers exactly only up to 16777216, so a longer delay may come back
    // rounded: 16777217 returns as 16777216.
    sim.m_delayLoop = float(dlg.m_delayLoop);
    sim.m_strMechanism = dlg.m_mechanism;
    std::copy(std::begin(dlg.m_kfKo), std::end(dlg.m_kfKo), sim.m_fSimTableA);
    std::copy(std::begin(dlg.m_kbEo), std::end(dlg.m_kbEo), sim.m_fSimTableB);
    std::copy(std::begin(dlg.m_alpha), std::end(dlg.m_alpha), sim.m_fSimTableC);
    std::copy(std::begin(dlg.m_conc), std::end(dlg.m_conc), sim.m_fSimTableD);
    std::copy(std::begin(dlg.m_diffCoef), std::end(dlg.m_diffCoef), sim.m_fSimTableE);
}

void TakeSimMechanism(const CSimDlg& dlg, DocCvSimSettings& sim) {
    sim.m_nSimMechCount1 = dlg.m_nSpecies;
    sim.m_nSimMechCount2 = dlg.m_nReactions;
    // Ten entries cover the unused entry 0 and species 1 to 9; the dialog's eleventh entry is not
    // stored.
    std::copy_n(dlg.m_speciesLetter, 10, sim.m_nSimCodes);
    std::copy(std::begin(dlg.m_reactionText), std::end(dlg.m_reactionText), sim.m_nSimMatrix);
}
