#pragma once
#include <complex>
#include <memory>
#include <vector>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "Instrument.h"
#include "ProbeStage.h"

namespace emu {

// A disk probe tip of radius a above a substrate plane, in the solution of the cell. Far
// from the substrate its steady-state current is i_inf = 4 n F D C* a, raised by the back
// diffusion round a sheath of RG tip radii (+11 % at RG 2, +1.8 % at 10); at a gap d it is
// i_inf x I(d / a, RG) with the insulator or conductor approach curve of a tip whose glass
// sheath is RG tip radii wide (both tend to 1 far from the substrate), times the reversible
// steady-state wave 1 / (1 + exp(nF (E - E°') / RT)), cathodic positive. The substrate (second channel) carries the feedback part of the current over a
// conductor, nothing over an insulator. The tip cannot pass the substrate: a move that would
// is held at contact and noted in the frame log.
//
// Positions: the tip's height is the Z stepper plus the Z piezo position (µm); the approach
// moves it up (forward) towards the substrate at `substrateZUm` (+ tilt x X + tilt y Y).
//
// Command 7 reads channel 1 (the tip) and channel 3 (the substrate); command 75 runs the
// approach stream, command 80 the patterned conditioning stream, command 76 one imaging line.
class ProbeTip {
public:
    struct Params {
        double radiusUm = 5;
        double rg = 10;
        bool conductor = false;
        double substrateZUm = 25060;
        double tiltX = 0, tiltY = 0;   // µm of height per µm of X and Y
        double sensitivity = 0;        // A/V of the probe channel; 0: the range the host set
        double sensitivity2 = 0;       // of the substrate channel; 0: as the probe channel
        double kappa = 1;              // solution conductivity (S/m)
        double cdl = 0.2;              // tip double layer (F/m^2, 20 µF/cm^2)
        // A disk of the other kind (conductor in an insulator or the reverse) centred at
        // (diskX, diskY) of the stage's X/Y position, µm; radius 0: none.
        double diskRadiusUm = 0, diskX = 0, diskY = 0;
        // A straight step across the plane: beyond X = stepAtX (stage position, µm) the
        // substrate lies stepUm further along the approach (negative: nearer the tip).
        double stepUm = 0, stepAtX = 0;
    };

    static std::shared_ptr<ProbeTip> Attach(Instrument& inst, std::shared_ptr<AnalogFrontEnd> fe,
                                            std::shared_ptr<ProbeStage> stage,
                                            const CellParams& cell = CellParams());

    // The normalised approach curves at L = gap / tip radius for a sheath of RG tip radii
    // (taken within 1.1 .. 1000).
    static double InsulatorCurve(double L, double rg = 10);
    static double ConductorCurve(double L, double rg = 10);
    // The far current's gain from the solution behind a sheath of RG tip radii.
    static double SheathFactor(double rg);

    double FarCurrent() const;           // A
    bool ConductorHere() const;          // the substrate under the tip's centre
    double TipZ() const;                 // µm
    double SurfaceZ() const;             // µm, the substrate under the tip's centre
    double Gap() const;                  // µm, >= 0
    double GapRatio() const;             // gap / tip radius, at least 0.01
    double Wave(double e) const;         // 0 .. 1
    double TipCurrent(double e) const;   // A, cathodic positive
    double SubstrateCurrent(double e) const;
    double ProbePotential() const;       // the output the host holds the tip at (V)
    double SecondPotential() const;      // the substrate's
    // The tip's access resistance 1 / (4 kappa a), raised by 1 / I_ins(d / a) over an
    // insulator (hindered conduction), in series with the tip's double layer C_dl pi a^2.
    double AccessResistance() const;     // ohm
    std::complex<double> Impedance(double hz) const;

    // Keeps the tip at or above the substrate; true when it had to.
    bool ClampToContact(Instrument& inst);

    Params params;
    CellParams cell;
    std::shared_ptr<AnalogFrontEnd> fe;
    std::shared_ptr<ProbeStage> stage;
    int contacts = 0;
    // Potentials of the patterned stream's cell (Ep, Es) while a pattern line runs.
    bool overridePotentials = false;
    double probeE = 0, substrateE = 0;
    std::vector<uint8_t> patternBytes;   // every pattern byte received, in order
    std::vector<double> cellCurrents;    // the tip current of each patterned cell (A)
    std::vector<double> pulsePotentials; // the two pulse potentials before each pulsed point (V)
};

}  // namespace emu
