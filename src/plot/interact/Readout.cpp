// The read-out table: one row per text, first match wins. Every format is a constant of this
// table; nothing from the data reaches a format string.
#include "plot/interact/Readout.h"

#include <cmath>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "plot/EcView.h"
#include "results/PerArea.h"
#include "techniques/catalogue/TechniqueCatalogue.h"

namespace {

// The read-out kinds of the catalogue rows, by the techniques that have them.
namespace T {
using R = ReadoutKind;
constexpr R Cv = R::Cv, Lsv = R::Lsv, Tafel = R::Tafel, Ca = R::Chronoamperometry,
            Cc = R::Chronocoulometry, Be = R::BulkElectrolysis, Impedance = R::ImpedanceFrequency,
            ImpedanceTime = R::ImpedanceTime, ImpedancePotential = R::ImpedancePotential,
            Ocpt = R::OpenCircuit, Other = R::Other;
}  // namespace T

enum class When {
    Always,
    NoVoltageNoSignal,  // neither an auxiliary voltage nor a QCM signal
    AuxCurrent,
    AuxVoltage,
    AuxSignal,
    NoAux,              // no auxiliary channel at all
    Big,                // X or Y at least 100000
    YHigh,              // Y at least 5.2 (a logarithm)
    PlotMode3,
    SignalNotPlotMode3,
    CursorLock,         // snapped to a point under the cursor lock
    SetupQcm,
};

// The values a text takes, in order. E3 is the view's exponent form with three decimals,
// P10 ten to the power of the value.
enum class Args { X_E3Y, X_Y, E3X_E3Y, E3Y_E3X, E3X_Y, X_P10X_Y_P10Y, X_P10X_Y, X_Y_P10Y, F_E3Y_E3X };

constexpr int kAny = -1;
constexpr const char* kNone = nullptr;  // no text: the read-out is erased

struct Row {
    ReadoutKind readout;
    int kind, panel;
    When when;
    const char* format;
    Args args;
};

// clang-format off
constexpr Row kRows[] = {
    // Cyclic voltammetry (kind: the Data list selection of the channel display).
    {T::Cv,          kAny, kAny, When::NoVoltageNoSignal,  "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          kAny, kAny, When::AuxCurrent,         "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          0,    kAny, When::AuxSignal,          "E=%.4fV  i=%.3eA  ",               Args::X_Y},
    {T::Cv,          1,    kAny, When::AuxSignal,          "E=%.4fV  Q=%.3eC  ",               Args::X_Y},
    {T::Cv,          2,    kAny, When::AuxSignal,          "E=%.4fV  dF=%.2fHz  ",             Args::X_Y},
    {T::Cv,          3,    kAny, When::AuxSignal,          "E=%.4fV  dM=%.3eg  ",              Args::X_Y},
    {T::Cv,          8,    kAny, When::AuxSignal,          "E=%.4fV  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Cv,          kAny, kAny, When::AuxVoltage,         "E=%.4fV  V=%.4fV  ",               Args::X_Y},
    // Linear sweep voltammetry: the voltage text wins over the signal.
    {T::Lsv,         kAny, kAny, When::AuxCurrent,         "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Lsv,         kAny, kAny, When::AuxVoltage,         "E=%.4fV  V=%.4fV  ",               Args::X_Y},
    {T::Lsv,         0,    kAny, When::AuxSignal,          "E=%.4fV  i=%.3eA  ",               Args::X_Y},
    {T::Lsv,         1,    kAny, When::AuxSignal,          "E=%.4fV  Q=%.3eC  ",               Args::X_Y},
    {T::Lsv,         2,    kAny, When::AuxSignal,          "E=%.4fV  dF=%.2fHz  ",             Args::X_Y},
    {T::Lsv,         3,    kAny, When::AuxSignal,          "E=%.4fV  dM=%.3eg  ",              Args::X_Y},
    {T::Lsv,         8,    kAny, When::AuxSignal,          "E=%.4fV  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Lsv,         3,    kAny, When::NoAux,              "E=%.4fV  P=%.4eW  ",               Args::X_Y},
    {T::Lsv,         kAny, kAny, When::NoAux,              "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Cv,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Lsv,         kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Tafel plot.
    {T::Tafel,       0,    kAny, When::Always,             "E=%.4fV  log(i/A)=%.4f  ",         Args::X_Y},
    {T::Tafel,       1,    kAny, When::Always,             "log(i/A)=%.4f  E=%.4fV  ",         Args::X_Y},
    {T::Tafel,       2,    kAny, When::Always,             "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
    {T::Tafel,       kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Chronoamperometry.
    {T::Ca,          0,    kAny, When::Always,             "t=%ss  i=%sA  ",                   Args::E3X_E3Y},
    {T::Ca,          1,    kAny, When::Always,             "x=%s  i=%sA  ",                    Args::E3X_E3Y},
    {T::Ca,          2,    kAny, When::AuxSignal,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ca,          2,    kAny, When::AuxVoltage,         "t=%.2fs  V=%.4fV  ",               Args::X_Y},
    {T::Ca,          3,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          3,    2,    When::PlotMode3,          "t=%.2fs  V=%.1fV  ",               Args::X_Y},
    {T::Ca,          3,    kAny, When::SignalNotPlotMode3, "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ca,          4,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          4,    2,    When::PlotMode3,          "t=%.2fs  dF=%.1fHz  ",             Args::X_Y},
    {T::Ca,          5,    1,    When::PlotMode3,          "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Ca,          5,    2,    When::PlotMode3,          "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ca,          6,    kAny, When::Always,             "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ca,          7,    1,    When::PlotMode3,          "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ca,          7,    2,    When::PlotMode3,          "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ca,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Chronocoulometry.
    {T::Cc,          0,    kAny, When::Always,             "t=%ss  Q=%sC  ",                   Args::E3X_E3Y},
    {T::Cc,          1,    kAny, When::Always,             "x=%s  Q=%sC  ",                    Args::E3X_E3Y},
    {T::Cc,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Bulk electrolysis with coulometry.
    {T::Be,          0,    kAny, When::Always,             "t=%.2fs  Q=%sC  ",                 Args::X_E3Y},
    {T::Be,          1,    kAny, When::Always,             "t=%.2fs  i=%sA  ",                 Args::X_E3Y},
    {T::Be,          2,    kAny, When::Always,             "t=%.2fs  log i/A=%.4f  ",          Args::X_Y},
    {T::Be,          kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // A.C. impedance.
    {T::Impedance,   14,   kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Impedance,   0,    kAny, When::CursorLock,         "Freq=%.3e  Z\"=%s  Z'=%s  ",       Args::F_E3Y_E3X},
    {T::Impedance,   0,    kAny, When::Big,                "Z'=%.3e Ohm  Z\"=%.3e Ohm  ",      Args::X_Y},
    {T::Impedance,   0,    kAny, When::Always,             "Z'=%.2f Ohm  Z\"=%.2f Ohm  ",      Args::X_Y},
    {T::Impedance,   1,    1,    When::YHigh,              "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   1,    1,    When::Always,             "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   1,    2,    When::Always,             "Log Freq=%.3f, %.2eHz, Phase=%.1f deg   ",          Args::X_P10X_Y},
    {T::Impedance,   1,    kAny, When::Always,             kNone,                              Args::X_Y},
    {T::Impedance,   2,    kAny, When::YHigh,              "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.4eOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   2,    kAny, When::Always,             "Log Freq=%.3f or %.2eHz, Log Z=%.3f or %.2fOhm   ", Args::X_P10X_Y_P10Y},
    {T::Impedance,   3,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Phase=%.1f deg   ",          Args::X_P10X_Y},
    {T::Impedance,   5,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Log Z=%.1f  %.3fOhm    ",    Args::X_P10X_Y_P10Y},
    {T::Impedance,   6,    kAny, When::Always,             "Log Freq=%.3f, %.2eHz, Log Y=%.1f  %.3f Mho    ",   Args::X_P10X_Y_P10Y},
    {T::Impedance,   kAny, kAny, When::Always,             "x=%s  y=%s  ",                     Args::E3X_E3Y},
    // Impedance - time and impedance - potential.
    {T::ImpedanceTime,0,    kAny, When::YHigh,              "t=%.0fs  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,6,    kAny, When::YHigh,              "t=%.0fs  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,0,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,6,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedanceTime,7,    kAny, When::Always,             "t=%.0fs  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedanceTime,12,   kAny, When::Always,             "t=%.0fs  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedanceTime,kAny, kAny, When::Always,             "t=%.0fs  y=%s  ",                  Args::X_E3Y},
    {T::ImpedancePotential,0,    kAny, When::YHigh,              "E=%.4fV  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,6,    kAny, When::YHigh,              "E=%.4fV  y=%.3f or %.4eOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,0,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,6,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.2fOhm   ",    Args::X_Y_P10Y},
    {T::ImpedancePotential,7,    kAny, When::Always,             "E=%.4fV  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedancePotential,12,   kAny, When::Always,             "E=%.4fV  y=%.3f or %.3f Mho   ",   Args::X_Y_P10Y},
    {T::ImpedancePotential,kAny, kAny, When::Always,             "E=%.4fV  y=%s  ",                  Args::X_E3Y},
    // Open circuit potential - time.
    {T::Ocpt,        0,    kAny, When::Always,             "t=%ss  E=%.4fV  ",                 Args::E3X_Y},
    {T::Ocpt,        1,    kAny, When::Always,             "dE/dt=%s  t=%ss  ",                Args::E3Y_E3X},
    {T::Ocpt,        2,    kAny, When::Always,             "E=%.4fV  dt/dE=%s  ",              Args::X_E3Y},
    {T::Ocpt,        3,    kAny, When::Always,             "t=%.2fs  dF=%.2fHz  ",             Args::X_Y},
    {T::Ocpt,        4,    kAny, When::Always,             "t=%.2fs  dM=%.3eg  ",              Args::X_Y},
    {T::Ocpt,        7,    kAny, When::SetupQcm,           "t=%.2fs  dR=%.1f Ohm  ",           Args::X_Y},
    {T::Ocpt,        kAny, kAny, When::Always,             kNone,                              Args::X_Y},
    // Every other technique.
    {T::Other,       kAny, kAny, When::Always,           "E=%.4fV  i=%sA  ",                 Args::X_E3Y},
};
// clang-format on

constexpr const char* kXYText = "X=%s  Y=%s  ";

bool Holds(When w, const CEcDoc& doc, const ReadoutPoint& p) {
    const EcParamBlock& d = doc.m_data;
    switch (w) {
    case When::Always: return true;
    case When::NoVoltageNoSignal: return !d.AuxInputOn && !d.QcmOn;
    case When::AuxCurrent: return d.SecondChannelData != 0;
    case When::AuxVoltage: return d.AuxInputOn != 0;
    case When::AuxSignal: return d.QcmOn != 0;
    case When::NoAux: return !d.SecondChannelData && !d.AuxInputOn && !d.QcmOn;
    case When::Big: return p.x >= 100000 || p.y >= 100000;
    case When::YHigh: return p.y >= 5.2f;
    case When::PlotMode3: return doc.m_nDisplayMode == 3;
    case When::SignalNotPlotMode3: return doc.m_nDisplayMode != 3 && d.QcmOn;
    case When::CursorLock: return g_bCursorLock && p.snapped;
    case When::SetupQcm: return doc.m_setup.QcmOn != 0;
    }
    return false;
}

// The units of a read-out whose currents (charges of chronocoulometry, powers of the LSV
// power form) the derivation divided by the electrode area.
struct AreaUnit {
    const char* plain;
    const char* perArea;
};
// clang-format off
constexpr AreaUnit kAreaUnits[] = {
    {"i=%sA ",      "i=%sA/cm^2 "},
    {"i=%.3eA ",    "i=%.3eA/cm^2 "},
    {"P=%.4eW ",    "P=%.4eW/cm^2 "},
    {"log(i/A)",    "log(i/(A/cm^2))"},
};
constexpr AreaUnit kChargeAreaUnits[] = {
    {"Q=%sC ",      "Q=%sC/cm^2 "},
};
// clang-format on

std::string PerAreaFormat(const char* format, ReadoutKind readout) {
    std::string f = format;
    auto swap = [&f](const AreaUnit& u) {
        const size_t at = f.find(u.plain);
        if (at != std::string::npos) f.replace(at, std::string(u.plain).size(), u.perArea);
    };
    for (const AreaUnit& u : kAreaUnits) swap(u);
    // A sweep's charge is summed from the stored current; a chronocoulometry charge is divided.
    if (readout == ReadoutKind::Chronocoulometry)
        for (const AreaUnit& u : kChargeAreaUnits) swap(u);
    return f;
}

}  // namespace

std::string ReadoutText(CEcView& view, const CEcDoc& doc, const ReadoutPoint& p) {
    const EcParamBlock& d = doc.m_data;
    const double x = p.x, y = p.y, px = std::pow(10.0, x), py = std::pow(10.0, y);
    const std::string ex = view.FormatExponent(p.x, 3), ey = view.FormatExponent(p.y, 3);
    if (doc.m_bXYPlot || doc.m_bPeakParamPlot || doc.m_bSemilogPlot)
        return Format(kXYText, ex.c_str(), ey.c_str());
    const ReadoutKind readout = TechniqueCatalogue::Row(d.TechniqueId).readout;
    const bool channels = readout == ReadoutKind::Cv || readout == ReadoutKind::Lsv;
    const int kind = channels ? d.ChannelDisplay : d.SegmentSelect;
    for (const Row& r : kRows) {
        if (r.readout != readout) continue;
        if (r.kind != kAny && r.kind != kind) continue;
        if (r.panel != kAny && r.panel != p.panel) continue;
        if (!Holds(r.when, doc, p)) continue;
        if (!r.format) return {};
        // Still a constant of the tables: only their units change.
        const std::string unitsFixed =
            DisplayPerArea(d) ? PerAreaFormat(r.format, readout) : r.format;
        const char* format = unitsFixed.c_str();
        switch (r.args) {
        case Args::X_E3Y: return Format(format, x, ey.c_str());
        case Args::X_Y: return Format(format, x, y);
        case Args::E3X_E3Y: return Format(format, ex.c_str(), ey.c_str());
        case Args::E3Y_E3X: return Format(format, ey.c_str(), ex.c_str());
        case Args::E3X_Y: return Format(format, ex.c_str(), y);
        case Args::X_P10X_Y_P10Y: return Format(format, x, px, y, py);
        case Args::X_P10X_Y: return Format(format, x, px, y);
        case Args::X_Y_P10Y: return Format(format, x, y, py);
        case Args::F_E3Y_E3X: return Format(format, double(p.frequency), ey.c_str(), ex.c_str());
        }
    }
    return {};
}
