/*
 * Lets a test build a circuit element by element, load a spectrum into it, or ask for its
 * impedance at one frequency. Add places elements without wires, so joining them is left to the
 * test. LoadData and ImpedanceAt both set the circuit's point window, and the later call decides
 * it.
 */
#pragma once
// Helpers of the simulator's tests: fixture paths, circuits built by hand and spectra read
// from the reference files.
#include <complex>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "impsim/ImpCircuit.h"

namespace impsim_test {

inline std::string TestData(const std::string& name) {
    return std::string(QEL_SOURCE_DIR) + "/testdata/impsim/" + name;
}

// Places a user element of a kind with its initial values, then the given first values.
inline int Add(CImpCircuit& c, int kind, std::vector<float> values = {}) {
    // The count goes up first because the Init calls take no element number. A new circuit's count
    // is 2, so its first element is 3.
    const int i = ++c.m_nElementCount;
    switch (kind) {
    case impsim::kResistor: c.InitResistor(); break;
    case impsim::kCapacitor: c.InitCapacitor(); break;
    case impsim::kInductor: c.InitInductor(); break;
    case impsim::kWarburg: c.InitWarburg(); break;
    case impsim::kCpe: c.InitCpe(); break;
    default: {
        // Kinds without a case above start as open diffusion, then take their own kKinds row.
        c.InitOpenDiffusion();
        ImpElement& e = c.m_elements[i];
        e.kind = kind;
        const impsim::KindRow& row = impsim::kKinds[kind];
        std::strncpy(e.name, row.name, 11);
        e.paramCount = row.paramCount;
        e.freeCount = row.freeCount;
        for (int j = 0; j < 3; ++j) {
            e.param[j] = row.initial[j];
            e.fixed[j] = row.fixed[j];
        }
    }
    }
    ImpElement& e = c.m_elements[i];
    e.x = 1000 + 500 * (i - 3);
    e.y = 5000;
    // At most five values fit a record.
    for (size_t j = 0; j < values.size(); ++j) e.param[j] = values[j];
    // Fixed parameters are held at these copies, so they are taken after the given values are in.
    for (int j = 0; j < 5; ++j) c.m_fixedValues[i][j] = e.param[j];
    return i;
}

struct Spectrum {
    std::vector<float> f, re, im;
    std::vector<double> truth, lsq;
    double lsqObjective = 0;
};

// A file that cannot be opened gives an empty spectrum.
inline Spectrum ReadSpectrum(const std::string& path) {
    Spectrum s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (line.rfind("# true", 0) == 0) {
            std::string skip;
            words >> skip >> skip;
            for (double v; words >> v;) s.truth.push_back(v);
        } else if (line.rfind("# lsq", 0) == 0) {
            std::string w;
            // Skips "#" and "lsq"; the numbers up to the word "objective" are parameters, the one
            // after it the objective.
            words >> w >> w;
            while (words >> w) {
                if (w == "objective") {
                    words >> s.lsqObjective;
                    break;
                }
                s.lsq.push_back(std::stod(w));
            }
        } else if (!line.empty() && line[0] != '#') {
            float f, re, im;
            // A line without three numbers is dropped whole, keeping the arrays equally long.
            if (words >> f >> re >> im) {
                s.f.push_back(f);
                s.re.push_back(re);
                s.im.push_back(im);
            }
        }
    }
    return s;
}

// Copies a spectrum into the circuit as the Fitting command does, window over all points.
inline void LoadData(CImpCircuit& c, const Spectrum& s) {
    // Must not exceed kCurveSize, the length of the circuit's curve arrays.
    const int n = int(s.f.size());
    for (int i = 0; i < n; ++i) {
        c.m_f[i] = s.f[i];
        c.m_zRe[i] = s.re[i];
        c.m_zIm[i] = s.im[i];
    }
    c.m_nMeasuredCount = n;
    c.m_nPointCount = n;
    c.m_nFirstPoint = 0;
    c.m_nEndPoint = n;
    c.m_nWindowCount = n;
}

// Sets one grid point and simulates the circuit there.
inline std::complex<double> ImpedanceAt(CImpCircuit& c, float omega) {
    // Overwrites grid point 0 and leaves a one-point window, so a loaded spectrum needs its window
    // set again.
    c.m_omega[0] = omega;
    c.m_sqrtOmega[0] = sqrtf(omega);
    c.m_nFirstPoint = 0;
    c.m_nEndPoint = 1;
    c.SimulateAll();
    return {c.m_simRe[0], c.m_simIm[0]};
}

}  // namespace impsim_test
