#pragma once
// The walker's own least-squares search, beside a program's fit: Nelder-Mead from several
// starts, restarted at its best point until it stops improving. It takes any objective (a
// program's evaluation of its model may serve); the search is the walker's alone.
#include <functional>
#include <vector>

namespace Walk {

struct MinimumSearch {
    // The objective over the search's coordinates (a scale's logarithm, an exponent as it is).
    std::function<double(const std::vector<double>&)> objective;
    // The first step of each coordinate.
    std::vector<double> steps;
    int evaluationsPerStart = 600;
};

// The least value found from every start, and where.
struct MinimumFound {
    double value = 1e300;
    std::vector<double> at;
};
MinimumFound SearchMinimum(const MinimumSearch& search, const std::vector<std::vector<double>>& starts);

}  // namespace Walk
