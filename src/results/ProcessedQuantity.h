#pragma once
// What the Data Processing steps made of a measured signal: the half-order of time the chain of
// steps put on it, and a Mathematical Operation on its values. A derivative takes two halves of
// time off, a semi-derivative one; a semi-integral adds one, an integral two; so a derivative of
// a derivative is a second derivative and a semi-integral twice is a charge. The title and the
// unit of every shown, listed, read-out and saved value are named from here.
#include <cstdint>
#include <string>

#include "app/EcParamBlock.h"

// The half-orders of time of the steps.
namespace HalfOrder {
inline constexpr int kDerivative = -2, kSemiDerivative = -1, kSemiIntegral = 1, kIntegral = 2;
}

// The Y Mathematical Operations, in the dialog's order.
enum class MathOp : int8_t {
    None = -1, Addition, Subtraction, Multiplication, Division, Exponential, Logarithm, Square,
    SquareRoot, Reciprocal, Unknown  // a file that says an operation was done but not which
};

struct ProcessingChain {
    int halves = 0;               // of time, put on the signal before a unit-changing operation
    MathOp op = MathOp::None;     // the operation that names the value (the last, or the one
                                  // that changed the unit)
    int halvesAfter = 0;          // of time, put on the result of a unit-changing operation
    bool unitLost = false;        // two operations changed the unit: none is known

    bool operator==(const ProcessingChain&) const = default;
    bool Processed() const { return *this != ProcessingChain{}; }
    // The operation changes the unit (squares it, takes its logarithm...).
    bool UnitChanged() const;
};

// The chain after one more step.
ProcessingChain AfterCalculus(ProcessingChain c, int halves);
ProcessingChain AfterMath(ProcessingChain c, MathOp op);

// The block's word that keeps the chain: a spare word of the stored format, which readers that
// do not know it ignore. The word also holds the history flags it was recorded with, so a
// history cleared or rewritten without it (a run, an older program) is not read with it.
inline constexpr int32_t EcParamBlock::*kChainWord = &EcParamBlock::SpareFlag11;

// The chain a data set's values hold: as the block records it, else (a file written before the
// chain was kept) from its history flags, by the highest step the flags name.
ProcessingChain ChainOf(const EcParamBlock& d);
// The same from a recorded word, the nine calculus flags (smoothing to semi-derivative, the
// history's order) and the Y Mathematical Operation flag of a listing or a drawer.
ProcessingChain ChainOf(int32_t recorded, const int flags[9], bool yMath);
// Records a chain in a block, with the block's history flags as they stand.
void RecordChain(EcParamBlock& d, const ProcessingChain& c);
int32_t EncodeChain(const ProcessingChain& c, const int flags[9], bool yMath);
// False (and `c` untouched) for a word that holds no chain (0, a spare word's old content) or
// was recorded with other history flags than `flags` and `yMath`.
bool DecodeChain(int32_t word, const int flags[9], bool yMath, ProcessingChain& c);

// A shown quantity: its title and unit. `name` and `base` are the measured signal's ("Current",
// "A"); `step` is the unit of the step the commands process over ("s" for time, "V" for a
// potential, empty where processing changes no unit). A processed signal is titled by the net
// order of the chain ("2nd Derivative", "Charge", "Semi Integral"); one no name fits is titled
// "Unnamed Quantity" before its unit; a Mathematical Operation is named in the title. A value
// per area takes "Density" after a current's or charge's title and cm^2 in its unit.
// The quantity of a data set as it is shown, area included, is ShownQuantityOf's
// (results/PerArea).
struct QuantityName {
    std::string title, unit;
    bool processed = false;  // the title or unit was changed by a processing step
};
QuantityName QuantityOf(const std::string& name, const std::string& base, const std::string& step,
                         const ProcessingChain& chain, bool perArea);

// The quantity of a technique's measured signal (its current, a charge, a potential).
QuantityName SignalQuantity(int technique, const ProcessingChain& chain, bool perArea);

// The unit of a value per cm^2 of electrode: "A" gives "A/cm^2", "A/s" gives "A/(cm^2 s)",
// "A s^1/2" gives "A s^1/2/cm^2"; an empty unit stays empty. Every per-area unit is composed
// here or by UnitTimesArea.
std::string UnitPerArea(const std::string& unit);
// The unit of a value times cm^2 of electrode (an impedance, a polarisation resistance): "ohm"
// gives "ohm cm^2".
std::string UnitTimesArea(const std::string& unit);

// Two data sets hold values of one quantity (for averaging or subtracting them).
bool SameQuantity(const EcParamBlock& a, const EcParamBlock& b);
// "2nd Derivative (A/s^2)" of a data set, for a message naming it.
std::string QuantityWords(const EcParamBlock& d);

// The units of a sweep's peak heights and areas (the area over the scan rate is an area over
// time).
struct PeakUnits {
    std::string height, area;
};
PeakUnits SweepPeakUnitsOf(const ProcessingChain& chain, bool perArea);

// The units of the line a step technique's results give: chronoamperometry's Cottrell line
// (its signal against t^-1/2) and chronocoulometry's Anson line (against t^1/2), of the signal
// as the steps left it.
struct StepLineUnits {
    std::string slope, intercept;
};
StepLineUnits StepLineUnitsOf(int technique, const ProcessingChain& chain, bool perArea);
