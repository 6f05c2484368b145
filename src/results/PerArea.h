#pragma once
// Whether the shown currents (and charges) of a data set are per square centimetre of
// electrode, by how much they differ from the stored ones, and the units that say so. The
// derivation, the plot's titles and results, the listing and the fitted curve all ask here,
// so a value and its unit cannot part.
#include <string>

#include "app/EcParamBlock.h"

// Whether the data set asks for its currents (and charges) per area: the Current Density box of
// Graph Options, whatever its area.
bool PerAreaAsked(const EcParamBlock& d);
// The same data set with current density off: the values as stored.
EcParamBlock NotPerArea(const EcParamBlock& d);
// Whether an electrode area can divide: not zero and finite.
bool AreaDivides(float area);
// Whether the data set asks for current density and its area can divide, whatever the form.
bool PerAreaDivides(const EcParamBlock& d);

// The techniques whose currents or charges current density divides by the area.
bool PerAreaTechnique(int id);

// True when a display form of the technique divides its currents or charges by the area
// when current density is on: the sweeps, the Tafel plot, and the step techniques except
// their Cottrell and Anson forms (those show the stored values).
bool PerAreaForm(const EcParamBlock& d);

// True when the derivation divided the shown currents (or charges) of the document's data
// set by its electrode area: the data set asks for current density, its area can divide, and
// its display form shows the divided values.
bool DisplayPerArea(const EcParamBlock& d);

// True when a further data file (`own`, its values as stored) is shown per area: laid over
// the document (plot mode 1) it follows the document's setting (`docSetup`) so that both
// curves share one axis; drawn in a panel or a page of its own it follows its own setting.
bool RecordPerArea(const EcParamBlock& own, const EcParamBlock& docSetup, int plotMode);

// The factor from a stored current or charge to its shown value: 1 / area when the values are
// shown per area, else 1.
float ShownScale(const EcParamBlock& areaSource, bool perArea);

// The unit of a value that is per cm^2 when `perArea`: "A" gives "A/cm^2", "A/s" gives
// "A/(cm^2 s)", "A s^1/2" gives "A s^1/2/cm^2"; the unit itself when `perArea` is false or
// the unit is empty.
std::string PerAreaUnit(const std::string& unit, bool perArea);

// What the DataProc commands made of a signal: flags by the data set's history order, index
// 1 to 5 the derivatives, 6 the integral, 7 the semi-integral, 8 the semi-derivative (index 0,
// smoothing, changes no unit).
struct ProcessingSteps {
    int flags[9] = {};
};
ProcessingSteps ProcessingOf(const EcParamBlock& d);

// Copies the DataProc history flags of one set to another, all but the Fourier spectrum's
// (a spectrum is shown by a rule of its own). The setup set's flags tell what the stored
// values are; the data set's tell what the display arrays hold, which a result kept out of
// the stored data ("&Override Present Data" off) changes until the display is derived again.
void CopyProcessingHistory(const EcParamBlock& from, EcParamBlock& to);
// True when both sets name the same steps (the flags CopyProcessingHistory copies).
bool SameProcessingHistory(const EcParamBlock& a, const EcParamBlock& b);
// True when the histories of both sets make the same quantity of the signal: the same
// derivatives, integral, semi-integral and semi-derivative (smoothing and the steps that keep
// the values' kind aside).
bool SameProcessedQuantity(const EcParamBlock& a, const EcParamBlock& b);

// A shown quantity: its title and unit. `name` and `base` are the measured signal's ("Current",
// "A"); `step` is the unit of the step the commands process over ("s" for time, "V" for a
// potential, empty where processing changes no unit). A processed signal takes the title the
// plot gives it ("Derivative", "Charge", "Semi Integral"...) and the unit of what it holds; a
// value per area takes "Density" after a current's or charge's title and cm^2 in its unit.
struct ShownQuantity {
    std::string title, unit;
    bool processed = false;  // the unit was changed by a DataProc step
};
ShownQuantity QuantityOf(const std::string& name, const std::string& base, const std::string& step,
                         const ProcessingSteps& steps, bool perArea);

// The units of a sweep's peak heights and areas (the area over the scan rate is an area over
// time).
struct PeakUnits {
    std::string height, area;
};
PeakUnits SweepPeakUnitsOf(const ProcessingSteps& steps, bool perArea);

// The units of the line a step technique's results give: chronoamperometry's Cottrell line
// (its signal against t^-1/2) and chronocoulometry's Anson line (against t^1/2), of the signal
// as the steps left it.
struct StepLineUnits {
    std::string slope, intercept;
};
StepLineUnits StepLineUnitsOf(int technique, const ProcessingSteps& steps, bool perArea);
