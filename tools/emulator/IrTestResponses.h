#pragma once
#include <memory>

#include "Instrument.h"

namespace emu {

class AnalogFrontEnd;
class EmulatedCell;

// The iR compensation test's acquisitions on the cell behind the front end, taken as Rs in
// series with Cdl parallel to Rct and a Warburg impedance (the Randles circuit's; the
// diffusion cell's Rs and double layer, with its couple's small-signal Rct and Warburg where
// both forms meet at the surface at the test potential, else no faradaic path):
// 44: the converter's answer to a step from step code 1 to step code 2 (0.1 mV per code):
//     the baseline, then one value per sample period, each the sum of the averaging count's
//     repeats; the compensation in force takes Rc = level volts / 10 x Rf (/ 10 more on the
//     small range flag) off Rs.
// 45: three 2-byte values at the first three sample periods after the step; the loop rings
//     once Rc reaches 0.98 Rs (0.99 with the compensation switch 38 on).
// 56 with the cell on: the multi-sine's current through the cell's impedance at each
//     harmonic of the downloaded table.
void AttachIrTest(Instrument& inst, std::shared_ptr<AnalogFrontEnd> frontEnd, std::weak_ptr<EmulatedCell> cell);

// The compensated step response (A, anodic positive) t seconds after a step of dE volts:
// the closed form of Ru + (Cdl || Rct), or with a Warburg coefficient the numerical inverse
// of dE / (s Z(s)), Z(s) = Ru + 1 / (s Cdl + 1 / (Rct + sigma sqrt(2 / s))).
struct StepCircuit {
    double rs = 100, rct = 1e12, cdl = 1e-6;
    double sigma = 0;  // ohm s^-1/2; 0: no diffusion in the faradaic path
    double rc = 0;     // compensated part of rs
    double Current(double dE, double t) const;
    // A before the step, at dE volts from where no current flows: none through diffusion.
    double Resting(double dE) const { return sigma > 0 ? 0.0 : dE / (rs + rct); }
    bool Rings(bool switchOn) const { return rc >= (switchOn ? 0.99 : 0.98) * rs; }
};

}  // namespace emu
