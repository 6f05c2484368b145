#pragma once
#include <cstdint>
#include <random>
#include <string>

#include <complex>

namespace emu {

// The equivalent circuit of an electrode: solution resistance in series with the double
// layer in parallel with charge transfer and (optionally) semi-infinite diffusion.
struct RandlesParams {
    double rs = 100;          // ohm
    double rct = 1000;        // ohm
    double cdl = 1e-6;        // F
    double sigma = 0;         // Warburg coefficient, ohm s^-1/2; 0: no diffusion
    double slope = 0;         // a of 1/C^2 = a (E - Efb), F^-2 V^-1; 0: Cdl fixed
    double flatBand = 0;      // Efb, V
    double equilibrium = 0;   // Eeq, V
    double noiseAmps = 0;     // standard deviation of the current noise per conversion
    uint32_t noiseSeed = 1;
};

class RandlesCell {
public:
    explicit RandlesCell(const RandlesParams& p) : m_p(p), m_rng(p.noiseSeed) {}

    // Ohm, E / I with anodic current positive, at `hz` about the DC potential:
    // Z = Rs + 1 / (jw C + 1 / (Rct + sigma (1 - j) / sqrt(w))).
    std::complex<double> Impedance(double hz, double dcVolts) const;
    // A, anodic positive: (E - Eeq) / (Rs + Rct); none through a diffusion-limited
    // (sigma > 0) electrode.
    double DcCurrent(double dcVolts) const;
    double RestPotential() const { return m_p.equilibrium; }
    // A: one draw of the current noise a single conversion sees (0 without noise).
    double ConversionNoise();
    // The interface's capacitance at E: a space-charge layer above the flat-band potential
    // when a slope is given, else Cdl.
    double Capacitance(double volts) const;
    const RandlesParams& Params() const { return m_p; }

private:
    RandlesParams m_p;
    std::mt19937 m_rng;
    std::normal_distribution<double> m_noise{0.0, 1.0};
};

// Reads "Rs=..,Rct=..,Cdl=..[,sigma=..][,a=..,Efb=..]" (what follows "randles:" on the
// command line). False with a reason on a missing, unknown or out-of-range value.
bool ParseRandlesCircuit(const std::string& text, RandlesParams* out, std::string* error);

}  // namespace emu
