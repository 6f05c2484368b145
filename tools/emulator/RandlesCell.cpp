/*
 * Computes the electrode's impedance, direct current and noise from one fixed parameter set, and
 * builds such a set from text. Impedance asks Capacitance for the value at the DC potential, so a
 * space-charge slope makes the AC response depend on bias, while DcCurrent uses the resistances
 * alone. Only ConversionNoise changes the cell's state, by advancing its random generator.
 */
#include "RandlesCell.h"

#include <cmath>
#include <cstdlib>
#include <map>

namespace emu {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

double RandlesCell::Capacitance(double volts) const
{
    // Strictly above the flat band the root's argument stays positive: slope 2e12, flat band -0.5
    // V and 0 V applied give 1 / sqrt(1e12) = 1 uF.
    if (m_p.slope > 0 && volts > m_p.flatBand) return 1.0 / std::sqrt(m_p.slope * (volts - m_p.flatBand));
    return m_p.cdl;
}

std::complex<double> RandlesCell::Impedance(double hz, double dcVolts) const
{
    const std::complex<double> j(0, 1);
    const double w = kTwoPi * hz;
    if (!(w > 0)) {
        // DC: the double layer blocks, diffusion passes nothing in the long run.
        return m_p.sigma > 0 ? std::complex<double>(INFINITY, 0) : std::complex<double>(m_p.rs + m_p.rct, 0);
    }
    const std::complex<double> faradaic = m_p.rct + m_p.sigma * (1.0 - j) / std::sqrt(w);
    return m_p.rs + 1.0 / (j * w * Capacitance(dcVolts) + 1.0 / faradaic);
}

double RandlesCell::DcCurrent(double dcVolts) const
{
    if (m_p.sigma > 0) return 0;
    const double r = m_p.rs + m_p.rct;
    return r > 0 ? (dcVolts - m_p.equilibrium) / r : 0;
}

double RandlesCell::ConversionNoise()
{
    return m_p.noiseAmps > 0 ? m_p.noiseAmps * m_noise(m_rng) : 0;
}

bool ParseRandlesCircuit(const std::string& text, RandlesParams* out, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::map<std::string, double> values;
    size_t at = 0;
    // The <= lets an empty text or a trailing comma yield one last empty item, which is then
    // refused.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(at, comma - at);
        const size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return fail("expected NAME=VALUE, got \"" + item + "\"");
        const std::string name = item.substr(0, eq), text = item.substr(eq + 1);
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod accepts inf and nan, and on empty text it stops at the terminator as if all had
        // been read, so both need their own test.
        if (text.empty() || *end != '\0' || !std::isfinite(v)) return fail("bad number for " + name);
        if (name != "Rs" && name != "Rct" && name != "Cdl" && name != "sigma" && name != "a" && name != "Efb")
            return fail("unknown cell value " + name);
        // A repeated name overwrites the earlier value.
        values[name] = v;
        at = comma + 1;
    }
    for (const char* need : {"Rs", "Rct", "Cdl"})
        if (!values.count(need)) return fail(std::string(need) + " is missing");
    if (values.count("a") != values.count("Efb")) return fail("a and Efb go together");
    // Filled locally so a refusal leaves *out alone; success replaces all of it, with equilibrium
    // and noise back at their defaults.
    RandlesParams p;
    p.rs = values["Rs"];
    p.rct = values["Rct"];
    p.cdl = values["Cdl"];
    if (values.count("sigma")) p.sigma = values["sigma"];
    if (values.count("a")) {
        p.slope = values["a"];
        p.flatBand = values["Efb"];
        if (!(p.slope > 0)) return fail("a must be above 0");
    }
    if (p.rs < 0 || !(p.rct > 0) || !(p.cdl > 0) || p.sigma < 0)
        return fail("Rs and sigma must not be negative, Rct and Cdl must be above 0");
    *out = p;
    return true;
}

}  // namespace emu
