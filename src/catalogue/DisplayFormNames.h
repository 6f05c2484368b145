#pragma once

// The forms a data set is shown in, by name, one enum per family of techniques: each value is
// the row the form takes in Graph Options' list, which is what a data set stores as its display
// form. The rows' titles stand beside them, in the same order, for the lists and the axes.

// A.C. impedance against frequency.
namespace ImpForm {
enum : int {
    Nyquist,                // Z'' - Z'
    Bode,                   // log |Z| and the phase - log f, in two panels
    LogZ,                   // log |Z| - log f
    Phase,                  // phase - log f
    Interactive3DPlot,      // log f, Z', Z''
    LogZParts,              // log Z'' and log Z' - log f
    LogY,                   // log |Y| - log f
    Admittance,             // Y'' - Y'
    Warburg,                // Z'' and Z' - 1 / sqrt(w)
    ZReAgainstWZIm,         // Z' - w Z''
    ZReAgainstZImOverW,     // Z' - Z'' / w
    CotPhase,               // cot(phase) - sqrt(w)
    InverseWZ,              // 1 / wZ'' - 1 / wZ'
    AdmittanceOverW,        // Y'' / w - Y' / w
    Interactive3DGraphics,  // the spectrum as a surface
    kCount
};
}  // namespace ImpForm

inline constexpr const char* kImpFormTitles[ImpForm::kCount] = {
    "Nyquist:   Z\"  -  Z'", "Bode: log Z & Phase  -  log freq", "log Z  -  log freq",
    "phase  -  log freq", "Interactive 3D Plot - log freq", "log Z\" & Z'  -  log freq",
    "log Y  -  log freq", "Admittance:   Y\"  -  Y'", "Warburg:   Z\" & Z'  -  1 / sqrt (w)",
    "Z'  -  w Z\"", "Z'  -  Z\" / w", "cot (phase)  -  sqrt (w)", "1 / wZ\"  -  1 / wZ'",
    "Y\" / w  -  Y' / w", "Interactive 3D Graphics"};

// A.C. impedance at one frequency against time, or against potential (which alone has the two
// Mott-Schottky forms).
namespace FixedFreqForm {
enum : int {
    LogZ,
    Phase,
    Z,
    ZRe,
    ZIm,
    ZParts,     // Z'' and Z'
    LogZParts,  // log Z'' and log Z'
    LogY,
    Y,
    YRe,
    YIm,
    YParts,     // Y'' and Y'
    LogYParts,  // log Y'' and log Y'
    Rs,         // the series resistance and capacitance
    Cs,
    Rp,         // the parallel resistance and capacitance
    Cp,
    kTimeCount,
    MottSchottkySeries = kTimeCount,  // 1 / Cs^2 - E
    MottSchottkyParallel,             // 1 / Cp^2 - E
    kPotentialCount
};
}  // namespace FixedFreqForm

inline constexpr const char* kImpTimeFormTitles[FixedFreqForm::kTimeCount] = {
    "log Z  -  t", "phase  -  t", "Z  -  t", "Z'  -  t", "Z\"  -  t", "Z\" & Z'  -  t",
    "log (Z\" & Z')  -  t", "log Y  -  t", "Y  -  t", "Y'  -  t", "Y\"  -  t", "Y\" & Y'  -  t",
    "log (Y\" & Y')  -  t", "Rs  -  t", "Cs  -  t", "Rp  -  t", "Cp  -  t"};

inline constexpr const char* kImpPotentialFormTitles[FixedFreqForm::kPotentialCount] = {
    "log Z  -  E", "phase  -  E", "Z  -  E", "Z'  -  E", "Z\"  -  E", "Z\" & Z'  -  E",
    "log (Z\" & Z')  -  E", "log Y  -  E", "Y  -  E", "Y'  -  E", "Y\"  -  E", "Y\" & Y'  -  E",
    "log (Y\" & Y')  -  E", "Rs  -  E", "Cs  -  E", "Rp  -  E", "Cp  -  E",
    "1/(Cs*Cs)  -  E     Mott-Schottky", "1/(Cp*Cp)  -  E     Mott-Schottky"};
