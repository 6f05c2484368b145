#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "app/ActivityFlags.h"
#include "plot/CvFitViewState.h"

class CSimDlg;
class CvKernel;
struct CvKernelInputs;
struct CvProgram;
class DrawContext;

// The most measured points a CV fit takes.
inline constexpr long kCvFitMaxPoints = 130000;

// The document's CV fitting engine: it fits the rate constants, standard potentials,
// transfer coefficients and double-layer capacitance of the document's mechanism to the
// measured voltammogram the document loads into it. Reactions and per-reaction values are
// numbered from 1 (entry 0 unused); the reaction lines hold 8 characters per line, line k at
// 8 (k - 1).
class CCvFitEngine : public CvFitViewState {
public:
    CCvFitEngine();
    virtual ~CCvFitEngine();
    CCvFitEngine(const CCvFitEngine&) = delete;
    CCvFitEngine& operator=(const CCvFitEngine&) = delete;

    // One complete fit, drawn into `dc`: 1 when the document is to take the result, 0 when
    // the user cancelled or the mechanism could not be completed.
    virtual int Fit(DrawContext& dc);

    // Sets or clears the fit-running state: the engine's own flag, the view's live-display
    // flag and the document's result-panel flag (`displayFlag`) together.
    void SetFitting(int on, int& displayFlag);

    // Sizes the per-point arrays for `n` measured points (0..kCvFitMaxPoints).
    void LoadPoints(long n);

    // Read and written by the view and the run-control commands: the members of
    // CvFitViewState.

    // Loaded by the document: the measured data (only when they changed).
    int m_bDataChanged = 1;
    long m_nPoints = 0;
    std::vector<float> m_measured;   // A (A/cm^2 when shown per area), per point
    std::vector<float> m_measuredE;  // V, per point: the data's own potentials
    std::vector<int> m_plotX, m_plotY;  // logical plot coordinates of each measured point
    long m_nMaxIndex = -1, m_nMinIndex = -1;  // first largest and smallest current
    int m_bPolarity = 0;  // the smallest current lies at a lower potential than the largest
    float m_initE = 0, m_highE = 0, m_lowE = 0, m_scanRate = 0, m_initPN = 0, m_segments = 0;
    float m_sampleInterval = 0;  // V between points
    float m_fEvalLow = 0, m_fEvalHigh = 0;  // the window the fit error counts points inside
    float m_inKfKo[15] = {}, m_inKbEo[15] = {}, m_inAlpha[15] = {};  // incoming values
    float m_inCapacitance = 1;
    // The measured currents per ampere of the whole electrode: 1 / area when they are current
    // densities, else 1. Every capacitance of the fit stays in uF of the whole electrode, so the
    // search, its report and its dialog are the same whichever way the data are shown; only
    // the charging current it adds to a curve is scaled to the measured one.
    double m_shownPerAmpere = 1;

    // Loaded by the document before every fit: the mechanism and its values.
    int m_nSystem = 0;  // 0 diffusive, 1 surface-confined
    int m_nReactions = 0, m_nSpecies = 0;
    int16_t m_speciesLetter[11] = {};
    int16_t m_reactionText[120] = {};
    double m_temperature = 25;  // deg C
    double m_diffCoef[10] = {5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-6};
    float m_docKfKo[15] = {}, m_docKbEo[15] = {}, m_docAlpha[15] = {};
    float m_docCapacitance = 1;
    int m_bDimensionless = 1;
    // The cell as the user entered it: the uncompensated resistance (ohm), the electrode area
    // (cm2) and the concentration of species 1 (mol/L; mol/cm2 on a surface). With a
    // resistance the simulation passes the whole current through it, which the area and the
    // concentration size; without one they do not enter (the error compares shapes).
    double m_resistance = 0, m_area = 1, m_concentration = 0.001;
    // The simulation takes the ohmic drop (a dimensionless current has no drop to take).
    bool Ohmic() const { return m_resistance > 0 && !m_bDimensionless; }

    // The result after Fit returned 1.
    double m_kfKo[15] = {}, m_kbEo[15] = {}, m_alpha[15] = {};
    double m_capacitance = 1;  // uF
    // The standard error of the fitted capacitance (uF) from the curvature of the fit's squares
    // at the result; -1 when the capacitance was not fitted or cannot be told.
    double m_capacitanceSigma = -1;
    double CapacitanceSigma();
    double m_bestError = 1.2e20;
    long m_nEvaluations = 0;  // simulations run since the fit was prepared
    // Where a fit's time went, since it was prepared: evaluations the search took back instead
    // of simulating again, the seconds its simulations took, and the seconds of its search
    // (from the first simplex to the closing prompt; drawing and polling are the difference).
    long m_nTakenBack = 0;
    double m_simulationSeconds = 0, m_searchSeconds = 0;
    int m_searchStride = 1;  // the stride the search ran at
    // One line on the search that ended: simulations, time per simulation and the rest.
    std::string SearchSummary() const;
    int m_nDetermined = 0;
    int m_determined[14] = {};  // entries 1..m_nDetermined
    int m_kind[15] = {};  // 1, 2 electron transfers; 3..6 chemical steps
    std::vector<float> m_simulated;  // per point as m_measured, capacitive current included

    // The steps of a fit (public for the tests).
    void PrepareFit();
    int SetUpFitParameters();  // -1 cancelled, 1 free parameters, 3 nothing to fit
    void BuildReactionRecords();
    void BuildPotentialProgram();
    void FindPeaks();
    void EstimatePotentials();
    void StartSimplex(int mode);  // 0 start values, 1 first simplex, 2 a restart
    void RankVertices();
    int SimplexStep(DrawContext& dc);
    double RunSimplex(DrawContext& dc);
    int PollUser(DrawContext& dc);
    // The fit error of `v` (clamped and completed in place): slots 1..3R+1 when `whole`,
    // else the free parameters 1..n in map order.
    double EvaluateParameters(double* v, int whole);
    // Its first half: clamps and completes `v` and sets the values a simulation runs with.
    void TakeParameters(double* v, int whole);
    // The centroid of the simplex without vertex c, and the trial at `coefficient` from it.
    void Centroid(int c, double* centroid) const;
    void Trial(const double* centroid, int c, double coefficient, double* trial) const;
    // EvaluateParameters(m_best, 1), or, when the best vector is the one evaluated last time
    // at this stride, that evaluation's error and the state it left, taken back unsimulated.
    double EvaluateBest();
    // EvaluateParameters(v, 0) for a vertex or a trial of the search, or, for a vector
    // evaluated before in this search at this stride, that evaluation's error, clamped vector
    // and bulk composition, taken back unsimulated.
    double EvaluateVertex(double* v);
    int CompleteThermodynamics(double* work);
    double ComputeFitError();
    void NormaliseCurrent(int simulated);
    // The double-layer current of the present capacitance at the scan rate, in measured units.
    double ChargingCurrent() const;
    void Simulate();
    void KernelRun(CvKernelInputs& in, CvProgram& program) const;  // what Simulate runs
    void RecomputeStep();
    void RedrawFitScreen(DrawContext& dc, long iteration);
    void DrawFitScreen(DrawContext& dc);
    void EraseFitWindow(DrawContext& dc);

    // Working state.
    int m_nSlots = 4;              // 3R + 1
    std::vector<float> m_program;   // potential of each point, V
    // The potential the simulation holds over each point's step. An instrument's reading is
    // the mean current over the interval the ramp takes from the previous point of m_program
    // (Init E for the first) to its own: the current at that interval's mean potential, half
    // a step behind m_program. The simulation's implicit step answers a quarter of its own
    // step late (its diffusive flux grows as the root of (1 - e^-x)/dt, not of the rate), so
    // it holds a quarter step behind m_program; a lag left in, the forward and backward scans
    // part wherever the current is steep, and the fitted capacitance takes that parting for
    // its own. At a stride of two the simulation's half-step lag meets the readings' half
    // step, and m_program fits them; data whose potentials are m_program's own (a saved
    // simulation, which lags the same) keep them.
    std::vector<float> m_sweepProgram;
    std::vector<float> m_direction;  // -1 positive-going, +1 negative-going
    float m_capEstimate = 1;        // uF
    std::vector<float> m_normMeasured;
    double m_measuredScale = 1;
    std::vector<double> m_kernelOut;
    double m_relConc[10] = {1, 1};
    double m_totalConc = 0.001;
    double m_T = 298.15, m_tau = 0, m_invStep = 0, m_surfaceScale = 0;
    float m_dlgKfKo[15] = {}, m_dlgKbEo[15] = {}, m_dlgAlpha[15] = {};
    float m_dlgCapacitance = 1;
    int m_fixKfKo[15] = {}, m_fixKbEo[15] = {}, m_fixAlpha[15] = {};
    int m_bCapacitanceFix = 0;
    int m_map[44] = {};
    int m_nFree = 0, m_nFreeNoCap = 0;
    double m_current[44] = {}, m_best[44] = {}, m_incoming[44] = {};
    double m_currentError = 1.2e20;
    float m_startKf[15] = {}, m_startKb[15] = {}, m_peakSeparation[15] = {};
    int m_peaksA[14] = {}, m_peaksB[14] = {};
    int m_nPeaksA = 0, m_nPeaksB = 0;
    float m_prevLow = 0, m_prevHigh = 0;  // the displayed window before the dialog
    double m_tolerance = 1e-7;
    int m_stride = 1;
    int m_nLargestSkip = 1;
    int m_bAlreadyFitted = 0;
    double m_simplex[44][44] = {};
    double m_vertexError[44] = {};
    int m_order[44] = {};
    int m_restarts = 0, m_stagnation = 0;
    long m_iterationCap = 200000;
    double m_lastDrawnError = 1e20;
    uint32_t m_startTick = 0, m_nElapsedMs = 0;
    std::vector<int> m_drawnY;  // logical y of the simulated curve last drawn
    int m_drawnStride = 1;      // ... at every m_drawnStride-th point
    int m_nLastSecond = -1;
    // An evaluation depends on nothing but the vector and the fit's settings, which stay put
    // while a search runs, and on the bulk composition the evaluation before left only when
    // its own equilibrium step failed (m_bulkFromEquilibrium clear): the search, which
    // evaluates its unchanged vertices and best vector again and again, keeps the evaluations
    // that did not depend on another and takes them back. Cleared when a search starts.
    bool m_bulkFromEquilibrium = false;
    struct VertexEvaluation {
        int stride = 0;
        double input[44] = {}, output[44] = {};
        double error = 0;
        double relConc[10] = {};
        double totalConc = 0;
        long used = 0;
    };
    std::vector<VertexEvaluation> m_vertexEvaluations;
    long m_evaluationClock = 0;
    void ForgetEvaluations();
    // The evaluation of `v` kept by the search: its index in m_vertexEvaluations, or -1.
    long KeptEvaluation(const double* v) const;
    // The best vector's last whole evaluation within a search and everything it set.
    struct BestEvaluation {
        bool valid = false;
        int stride = 0;
        double vector[44] = {};
        double error = 0;
        double kfKo[15] = {}, kbEo[15] = {}, alpha[15] = {};
        double capacitance = 0;
        double relConc[10] = {};
        double totalConc = 0;
        int determined[14] = {};
        double measuredScale = 1;
        std::vector<float> simulated, normMeasured;
    };
    BestEvaluation m_lastBest;
    std::unique_ptr<CvKernel> m_kernel;   // the shared simulation kernel, kept between runs
    std::unique_ptr<CSimDlg> m_thermo;    // the hidden dialog that completes the thermodynamics

    void DrawFitReport(DrawContext& dc, int mode);
    void DrawElapsedTime(DrawContext& dc, int mode);
    void DrawFitWindow(DrawContext& dc);
    // Removes trailing zeros after the decimal point, then a trailing point; returns the length.
    static int TrimTrailingZeros(std::string& text);
    // Shortens the exponent of a number text in place: the plus sign and the leading zeros
    // of the exponent go (1.0e-005 -> 1.0e-5, 2.5e+003 -> 2.5e3); a zero exponent goes with
    // its e (1.500e+000 -> 1.500).
    static void TrimExponent(std::string& text);
};

// What the fits of this process remember: the last tolerance, window and skip choice, and the
// view size of the last re-mapping. Tests put them back to their start.
struct CvFitMemory {
    double tolerance = 1e-7;
    float low = 0, high = 0;
    int skip = 0;
    int viewWidth = 640, viewHeight = 480;
};
CvFitMemory& RememberedCvFit();
void ResetCvFitMemory();
