#include "testing/walk/WalkCellCv.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Cell.h"

namespace Walk {

std::vector<double> CellCvPotentials(const CellCvRun& run) {
    const long half = std::lround((run.highE - run.lowE) / run.step);
    std::vector<double> e;
    for (long k = 1; k <= half; ++k) e.push_back(run.highE - double(k) * run.step);
    for (long k = 1; k <= half; ++k) e.push_back(run.lowE + double(k) * run.step);
    return e;
}

std::vector<double> CellCvCurrents(const CellCvRun& run, const CellCvValues& v) {
    if (!(v.k0 > 0 && v.cdl >= 0 && run.area > 0 && v.alpha > 0 && v.alpha < 1 && std::isfinite(v.e0)))
        return {};
    emu::CellParams p;
    p.formalPotential = v.e0;
    p.rateConstant = v.k0;
    p.transfer = v.alpha;
    p.area = run.area;
    p.resistance = run.ru;
    p.capacitance = v.cdl * 1e-6 / run.area;
    p.restPotential = run.highE;
    emu::Cell cell(p);
    const double period = run.step / run.rate;
    // Held at the start potential first (only O at the surface there), so that the first
    // point's current is the sweep's, not the cell switched on.
    double t = 0.2;
    cell.AdvanceTo(t, run.highE, 0.01);
    std::vector<double> i;
    for (double e : CellCvPotentials(run)) {
        const double before = cell.PassedCharge();
        t += period;
        // Four implicit steps a point: the diffusion to a few tenths of a percent of the peak.
        cell.AdvanceTo(t, e, period / 4);
        i.push_back((cell.PassedCharge() - before) / period);
    }
    return i;
}

void AddCellNoise(std::vector<double>& current, double share, uint64_t seed) {
    double peak = 0;
    for (double y : current) peak = std::max(peak, std::fabs(y));
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (double& y : current) y += share * peak * normal(engine);
}

}  // namespace Walk
