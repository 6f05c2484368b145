#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cvsim/SmallMatrix.h"

// The CV simulation kernel: an implicit finite-difference voltammogram of a mechanism of up to
// 9 species and 13 steps, for species diffusing to a planar electrode ("Diffusive",
// exponentially expanding grid, block-tridiagonal solve) or confined to its surface
// ("Surface"). Two drivers share every numeric step: the waveform driver (a triangular scan
// sized from the data length, with vertex reflection and user reversal; the live simulation)
// and the program driver (a given potential program at a stride; the fit). The kernel draws
// nothing, shows no message and reads no global: the caller reaches in through the hooks.

constexpr double kSimFaraday = 96485.3;  // C/mol
constexpr double kSimGasConstant = 8.31451;  // J/(mol K)
constexpr int kSimMaxSpecies = 9;
constexpr int kSimMaxReactions = 13;
constexpr int kElectronPlus = 99;    // record field 2 of a line written X+e=Y
constexpr int kElectronMinus = -99;  // ... and of X-e=Y

// What the caller fills in before a run (species 1..9 and reactions 1..13, entry 0 unused).
struct CvKernelInputs {
    int m_system = 0;           // 0 "Diffusive", 1 "Surface"
    int m_bDimensionless = 0;   // store psi instead of amperes
    int m_nSpecies = 0, m_nReactions = 0;
    std::array<uint16_t, 10> m_speciesLetter{};
    std::array<std::array<uint16_t, 8>, 14> m_reactionText{};  // compact lines, NUL-padded
    float m_initE = 0, m_highE = 0, m_lowE = 0;  // V
    float m_polarity = 0;        // 0 negative-going, 1 positive-going
    float m_scanRate = 0.1f;     // V/s
    float m_sweepSegments = 2;
    float m_sampleInterval = 0.001f;  // V
    double m_temperature = 25;   // deg C
    double m_area = 1;           // cm2
    double m_capacitance = 0;    // uF
    double m_resistance = 0;     // ohm, uncompensated: the electrode sees E + i Ru (i reduction-positive)
    std::array<double, 14> m_kfKo{}, m_kbEo{}, m_alpha{};
    std::array<double, 10> m_conc{}, m_diffCoef{};
    int m_bCathodicPositive = 1;
    int m_nDataLength = 0x20000;  // N: points per data array
};

// The fit's potential program: the kernel walks potential[0], [s], [2s], ... below
// nPoints with the time step s * sampleInterval / scan rate and starts from the given
// relative bulk concentrations (shares of totalConc).
struct CvProgram {
    const float* potential = nullptr;
    int nPoints = 0;
    int stride = 1;
    double sampleInterval = 0.001;
    std::array<double, 10> relConc{};
    double totalConc = 0;
    int passLimit = 9;
    // Set by another thread, ends the run (returning 0) at the next point; nothing else reads it.
    const std::atomic<bool>* cancel = nullptr;
};

// One stored point of the waveform driver.
struct CvPoint {
    int index = 0;     // slot in m_potential/m_current
    float E = 0;       // V
    float value = 0;   // stored current (A or psi, sign by the current convention)
    int segment = 0;   // segment counter (0 for the first segment)
};

// The caller's side of a waveform run. The defaults run to the end undisturbed.
class CvKernelHooks {
public:
    virtual ~CvKernelHooks() = default;
    // 1 ends the sweep; the live simulation pumps messages and holds a pause here.
    virtual int CheckStop() { return 0; }
    // 1 when the user asked to reverse the scan; the request is consumed.
    virtual int TakeReverse() { return 0; }
    // A point was stored; the profile (m_profile / m_theta) is the one just computed.
    virtual void OnPoint(const CvPoint&) {}
    // After the point index has advanced (delay and repaint in the live simulation).
    virtual void AfterAdvance() {}
};

// The mechanism and sweep as the simulation dialog and the fit both hold them (species letters
// from entry 1, reaction lines of 8 characters, line k at 8 (k - 1)).
struct CvKernelSettings {
    int system = 0, dimensionless = 0, nSpecies = 0, nReactions = 0;
    const int16_t* speciesLetter = nullptr;  // 10 entries
    const int16_t* reactionText = nullptr;   // 13 lines
    float initE = 0, highE = 0, lowE = 0, polarity = 0, scanRate = 0.1f, segments = 2;
    float sampleInterval = 0.001f;
    double temperature = 25, area = 1, capacitance = 0, resistance = 0;
};
void FillKernelInputs(CvKernelInputs& in, const CvKernelSettings& s);

// Reactions 0..13 of per-reaction values, float or double.
template <class Value>
void FillKernelRates(CvKernelInputs& in, const Value* kfKo, const Value* kbEo, const Value* alpha) {
    for (size_t k = 0; k < 14; ++k) {
        in.m_kfKo[k] = kfKo[k];
        in.m_kbEo[k] = kbEo[k];
        in.m_alpha[k] = alpha[k];
    }
}

enum class CvSetup { Ok, BadInput, NoMemory };

class CvKernel {
public:
    using GridRow = std::array<double, 10>;

    CvKernel() = default;
    virtual ~CvKernel() = default;

    // Waveform driver: runs the triangular scan of the inputs and stores one point per
    // potential step in m_potential/m_current (N slots each). Returns 1 when a sweep ran
    // (complete or stopped), 0 when the inputs were refused or the work arrays could not be
    // had (m_setup tells which); nothing is stored then.
    int RunWaveform(const CvKernelInputs& in, CvKernelHooks& hooks);
    // Program driver: simulates the program points 0, s, 2s, ... and writes psi (diffusive)
    // or the surface current (amperes, psi when dimensionless) at those indexes of `out`
    // (resized to nPoints; other entries 0); no sign convention. Without a resistance (or
    // dimensionless) there is no charging current and the electrode sees the program's
    // potentials. With one, the electrode sees them through the ohmic drop of the whole current,
    // the double layer charging at the program's slope, and `out` holds that whole current in
    // amperes, reduction-positive.
    int RunProgram(const CvKernelInputs& in, const CvProgram& program, std::vector<double>& out);
    // Tests: the work arrays cannot be had (as when memory runs out).
    static void FailAllocationForTests(bool fail);
    // Tests: blocks without chemistry solved as full blocks, row by row, as chemistry has them.
    static void FullBlocksForTests(bool full);

    // Results and state (the live simulation reads them in its hooks).
    CvSetup m_setup = CvSetup::Ok;
    CvKernelInputs m_in;
    std::vector<float> m_potential, m_current;
    int m_nPoints = 0;
    float m_segments = 0;        // waveform driver: segments whose points are stored
    int m_bReversed = 0;
    float m_stepE = 0.001f;      // V
    int m_profileInterval = 1;   // steps between profile redraws
    double m_E = 0;              // present applied potential, V
    double m_electrodeE = 0;     // potential the electrode sees: m_E + m_drop, V
    double m_drop = 0;           // ohmic drop Ru i of the present point (i reduction-positive), V
    double m_charging = 0;       // charging current of the present point, A
    double m_T = 298.15;         // K
    double m_tau = 0, m_stepsPerTau = 0;
    double m_totalConc = 0;
    std::array<double, 10> m_lambda{};
    std::vector<double> m_gridX;
    int m_nGrid = 0, m_nActive = 0;
    int m_bNonlinear = 0;
    double m_psi = 0, m_faradaic = 0;  // the present point's dimensionless and faradaic current
    double m_largestPsi = 0;  // the largest |m_psi| of the last RunProgram
    std::array<std::array<int, 5>, 14> m_reaction{};  // records, fields 1..4

    // Diffusive work arrays, rows 0..m_nGrid + 1 (row 0 the electrode surface), normalised.
    std::vector<SmallMatrix> m_block, m_reducedBlock, m_reducedInverse;
    std::vector<GridRow> m_lambdaIn, m_lambdaOut, m_reducedRhs, m_profileOld, m_profile, m_rhs,
        m_profilePrev;
    std::vector<GridRow> m_inverseDiagonal;  // diagonal blocks: m_reducedInverse's diagonals
    SmallMatrix m_surface{}, m_edge{};
    // Surface model: fractions of the total surface amount.
    SmallVector m_theta{};

    // Electron-transfer table, rebuilt at every pass (up to 13 entries).
    struct Transfer {
        int reactant = 0, product = 0;
        double forward = 0, backward = 0;
        int reversed = 0;
    };
    std::array<Transfer, kSimMaxReactions> m_transfer{};
    int m_nTransfers = 0;

    // Steps of the scheme.
    // Fills m_reaction from the line texts; 0 when a letter of a line is not a species.
    int BuildReactionRecords();
    void BuildMatrices();
    void SolveStep();
    void SolveBlockTridiagonal();
    void ReduceRightHandSide();
    void SubstituteBack();
    void SurfaceStep();

protected:
    int CheckInputs() const;
    int PrepareRun(const CvKernelInputs& in);  // inputs checked, records and visit lists built
    int Allocate(size_t rows, size_t points);
    int SizeWaveform();  // potential step and run sizes of the scan
    // Grid, couplings and initial profile for `totalSteps` steps of `step` volts each.
    int SetUpDiffusion(double step, double totalSteps, size_t points);
    void SetUpSurface();
    void DiffusionPoint(int passLimit);  // m_psi, m_faradaic at m_electrodeE from m_profileOld
    void SurfacePoint();  // the same from m_thetaOld
    // Starts a time step (active grid, concentrations of the previous step kept) and solves it
    // at m_electrodeE; SolveAgain solves the same step at another m_electrodeE.
    void BeginPoint(int pointIndex);
    void SolveAgain(int passLimit);
    void ComputePoint(int pointIndex, int passLimit);
    // One waveform point at the applied m_E with the charging current `charging` (A) of an
    // ideal scan: without resistance the electrode sees m_E; with it, the drop d = Ru (i_f +
    // i_c) is solved, where the double layer follows the electrode potential
    // (i_c = charging - C (d - d_prev) / dt).
    void WaveformPoint(int pointIndex, int passLimit, double charging);
    void DiffusionSweep(CvKernelHooks& hooks);
    void Sweep(CvKernelHooks& hooks);
    void WaveformSweep(CvKernelHooks& hooks);
    int ActiveRows(double pointIndex) const;
    void StartRates(double potential, int dimensionless);
    void AddChemistry(const GridRow& t, SmallMatrix& m, GridRow& r) const;
    template <int N>
    void SolveElectrodeRow();

    int m_dirStart = 0;
    double m_first = 0, m_lastIndex = 0, m_totalSteps = 0;
    double m_lambdaMax = 0, m_h = 0, m_dt = 0;
    std::array<std::array<double, 2>, 14> m_rates{};  // per electron transfer: kc, ka
    GridRow m_bulk{};  // starting fractions of the total concentration
    SmallVector m_thetaOld{};  // surface fractions of the previous step
    // Without second-order steps the blocks stay the same all run, so their elimination
    // (m_reducedBlock, m_reducedInverse) is kept for as long as the active grid keeps its
    // size (-1: not made). Without chemistry the blocks are diagonal.
    int m_reducedRows = -1;
    bool m_diagonalBlocks = false;
    double m_dropSlope = 0;    // d(residual)/d(drop) found at the previous point
    // The scheme's visiting order (species, then line, then record field), kept once per run.
    struct TransferVisit { int species, line; };
    struct ChemVisit { int species, line, field; };
    std::vector<TransferVisit> m_transferVisits;
    std::vector<ChemVisit> m_chemVisits;
};
