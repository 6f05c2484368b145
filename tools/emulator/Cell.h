#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace emu {

// An electrochemical cell behind the potentiostat: solution resistance, double-layer
// capacitance and one couple O + ne = R with equal diffusion coefficients, reversible or with
// Butler-Volmer kinetics of a given standard rate constant.
// Semi-infinite diffusion by an implicit finite-difference scheme on a fixed, geometrically
// expanding grid (so a step costs the same however long the run); with a diffusion layer
// thickness the cell is stirred and its bulk depletes by the charge passed. Currents are
// positive for a reduction (cathodic).
struct CellParams {
    double temperatureC = 25;
    int electrons = 1;
    double formalPotential = 0;   // E°' (V)
    double oxidised = 1e-6;       // bulk C*(O), mol/cm^3 (1 mM = 1e-6)
    double reduced = 0;           // bulk C*(R), mol/cm^3
    double diffusion = 1e-5;      // D, cm^2/s
    double area = 0.0707;         // cm^2
    double resistance = 10;       // Rs, ohm
    double capacitance = 10e-6;   // Cdl, F/cm^2
    double restPotential = 0.25;  // reading with the cell off (V)
    double volume = 0;            // cm^3; used with a diffusion layer
    double layer = 0;             // diffusion-layer thickness δ (cm); 0: semi-infinite
    double noiseAmps = 0;         // standard deviation of added current noise (A)
    double noiseVolts = 0;        // standard deviation of the open-circuit potential's noise (V)
    uint32_t noiseSeed = 1;
    double rateConstant = 0;      // k°, cm/s; 0: reversible, the surface follows Nernst
    double transfer = 0.5;        // α, the cathodic transfer coefficient (with k° only)
};

// Reads "C=..,D=..,E0=..,n=..,k0=..,alpha=..,A=..,Ru=..,Cdl=.." (what follows "diffusion:" on
// the command line; every value optional, the others as CellParams has them). C is the bulk
// concentration of O in mM, Cdl in F/cm^2. False with a reason on an unknown, unreadable or
// unphysical value; `out` is then left alone.
bool ParseDiffusionCell(const std::string& text, CellParams* out, std::string* error);

class Cell {
public:
    explicit Cell(const CellParams& p);

    // Holds the applied potential for dt seconds; returns the current at the end (A). After a
    // jump of the applied potential the interval is cut into steps that grow with the time
    // since the jump, so the early currents of a potential step follow the diffusion exactly.
    double Step(double dt, double applied);
    // Advances to absolute time t (s) at the applied potential, in steps of at most maxStep.
    double AdvanceTo(double t, double applied, double maxStep = 0.001);
    // Current control: `current` (A, cathodic positive) drives the cell for dt seconds. It
    // charges the double layer and feeds the couple's flux at the surface; the interface
    // follows the surface concentrations. Once the consumed form has run out at the surface
    // the potential runs away until the interface reaches +-`compliance` V, where the cell
    // no longer takes the current. Returns the cell's potential (interface less the ohmic
    // drop). A change of the current is taken with short steps at first, as a potential jump.
    double StepCurrent(double dt, double current, double compliance = 10);
    double AdvanceCurrentTo(double t, double current, double maxStep = 0.001, double compliance = 10);
    // The cell's potential at the end of the last step (V): the interface less the ohmic drop.
    double CellVoltage() const { return m_interface - m_p.resistance * m_current; }
    // The cell switched off: no net current (a single couple has no faradaic current at open
    // circuit), and the profile relaxes by diffusion.
    void IdleTo(double t);
    // The reading with the cell off: the Nernst potential of the surface once both forms are
    // there, until it passes the rest potential the solution holds without the couple's other
    // form (the fresh cell reads the rest potential).
    double OpenCircuitPotential() const;

    double Time() const { return m_time; }
    double Current() const { return m_current; }
    double Interface() const { return m_interface; }
    double BulkOxidised() const { return m_bulk; }
    double Charge() const { return m_charge; }  // faradaic, C
    // Everything that passed, charging included (C): its change over an interval divided by
    // the interval is the mean current a converter integrating over it reads.
    double PassedCharge() const { return m_passed; }
    const CellParams& Params() const { return m_p; }
    // The potentiostat's positive feedback makes up for `ohms` of the solution resistance:
    // only the rest of it drops the applied potential and slows the double layer's charging.
    void SetCompensation(double ohms) { m_compensated = std::isfinite(ohms) && ohms > 0 ? ohms : 0; }
    double UncompensatedResistance() const { return std::max(m_p.resistance - m_compensated, 0.0); }
    // The small-signal impedance about a DC potential held long enough for the surface to
    // follow Nernst (ohm, E / I with anodic current positive): Rs in series with the double
    // layer parallel to the couple's Warburg impedance, whose coefficient grows as either
    // surface concentration runs out.
    std::complex<double> SmallSignalImpedance(double hz, double dcVolts) const;
    // The couple's part of it: Rct in series with the Warburg impedance sigma (1 - j) / sqrt(w);
    // `reacts` false where a form is absent at the surface (no faradaic path).
    struct Couple {
        bool reacts = false;
        double rct = 0;    // ohm
        double sigma = 0;  // ohm s^-1/2
    };
    Couple SmallSignalCouple(double dcVolts) const;
    // A: one draw of the current noise (0 without noise).
    double NoiseDraw() { return m_p.noiseAmps > 0 ? m_p.noiseAmps * m_noise(m_rng) : 0; }
    double PotentialNoiseDraw() { return m_p.noiseVolts > 0 ? m_p.noiseVolts * m_noise(m_rng) : 0; }

private:
    void SolveAuxiliary(double dt);
    double Implicit(double dt, double applied);
    double ImplicitCurrent(double dt, double current, double compliance);
    // The surface's response of one implicit step: faradaic current = alpha + beta c0.
    void SurfaceResponse(double dt, double* alpha, double* beta);
    // Ends a step of dt at interface potential e: the profile, the current (faradaic less
    // what charged the double layer), the charges and the stirred bulk move on.
    void EndStep(double dt, double e, double alpha, double beta);
    double SurfaceAt(double e, double alpha, double beta, double* slope) const;
    double m_compensated = 0;  // ohm of Rs made up for by positive feedback
    double m_setCurrent = 0;   // A of the last current-controlled step
    bool m_currentControl = false;
    void RelaxOpen(double dt);
    CellParams m_p;
    double m_f = 0;           // nF/RT
    double m_total = 0;       // C(O) + C(R), constant everywhere
    double m_bulk = 0;        // C(O) at the far boundary
    std::vector<double> m_x, m_h, m_c, m_u, m_v;
    std::vector<double> m_a, m_b, m_cc, m_work, m_dp;  // m_work: the forward sweep's ratios
    double m_vdt = -1;        // dt of the cached boundary response
    double m_time = 0, m_current = 0, m_interface = 0, m_charge = 0, m_passed = 0;
    double m_applied = 0;     // the applied potential of the last step (V)
    double m_sinceJump = 1e9; // s since the applied potential last jumped
    double m_sinceOff = 0;    // s since the cell was switched off
    bool m_started = false;
    bool m_off = false;
    std::mt19937 m_rng;
    std::normal_distribution<double> m_noise{0.0, 1.0};
};

}  // namespace emu
