#pragma once
// The run commands of the A.C. voltammetries (24, 21), the transducer records (command 1
// with a drive table, then 3; command 50 with a speed table, then 51) and the sampling
// scheme's acquisition (99 with transfer mode 2), answered from the emulated cell.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DcStreams.h"

namespace emu {

// What the transducer streams keep between commands; tests script the displacement here.
struct TransducerState {
    // The LVDT core's displacement (µm) at instrument time t (s) from the record's start.
    std::function<double(double t)> displacement = [](double t) { return 25 * std::sin(2 * 3.14159265358979 * 0.05 * t); };
    double referenceVolts = 0.2;     // V0 with the core centred
    std::vector<uint16_t> driveTable;  // the last drive table (400 codes)
    std::vector<uint16_t> speedTable;  // the last rotator speed table (200 codes)
    bool driveArmed = false;         // a drive table came in: the next command 3 starts the record
    double kinematicViscosity = 0.01;  // cm^2/s, for the rotating disk's Levich current
    // rpm of a speed-table code: the rotator's control voltage, 10000 rpm at full scale.
    static double RpmOfCode(int code) { return (code - 32768) * 10000.0 / 32767 * 1.02564; }
};

// The LVDT's sensitivity: V0 changes by 1 V per 20120 µm at the nominal 4.9 V drive.
inline constexpr double kLvdtMicronsPerVolt = 20120;

std::shared_ptr<TransducerState> AttachAcTransducerStreams(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
