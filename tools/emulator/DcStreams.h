#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "Instrument.h"
#include "RandlesCell.h"

namespace emu {

struct AcState;

// One sample of the emulated cell as a run stream took it.
struct CellSample {
    double time = 0;         // simulated seconds
    double applied = 0;      // V, the potential at which the reading began
    double interfacial = 0;  // V
    double current = 0;      // A, cathodic positive
};

// The physical cell behind the converters and the point streams of the DC techniques: the
// sweep (13, with the fast set-up 14), the steps (16, 17), the open-circuit record (26) and
// bulk electrolysis (27). The sweep and the steps measure the internal dummy cell while the
// cell is off, bulk electrolysis when its run frame asks for it (word 30); the cell then idles. Channel 1 reads the cell current through the range in force,
// channel 2 the cell potential (the electrode's open-circuit potential with the cell off). The
// impedance acquisitions read the cell's small-signal impedance about its DC potential; a
// Randles circuit may stand in for the diffusion cell there and in the converter readings (the DC
// streams keep the diffusion cell).
class EmulatedCell {
public:
    static std::shared_ptr<EmulatedCell> Attach(Instrument& inst, std::shared_ptr<AnalogFrontEnd> fe,
                                                const CellParams& params);

    // The cell behind the converters, brought through the holds and switches it has been
    // through since it was last advanced.
    Cell& Model();
    void UseRandles(const RandlesParams& params) { m_randles = std::make_unique<RandlesCell>(params); }
    const RandlesCell* Randles() const { return m_randles.get(); }
    // Another small-signal model answers the impedance acquisitions (a probe tip's, say).
    void UseImpedance(std::function<std::complex<double>(double hz)> z) { m_impedance = std::move(z); }
    // Ohm, E / I with anodic current positive, at `hz` about the DC potential.
    std::complex<double> Impedance(double hz, double dcVolts) const;
    double RestPotential() const;
    // A: one draw of the current noise of a conversion, and its standard deviation.
    double ConversionNoise();
    double ConversionNoiseAmps() const;
    // Puts the cell of `key` behind the converters (made with `params` when first asked for)
    // and parks the present one under its key: a multiplexer's channels each keep their own
    // cell. The cell taken in has idled until now.
    void SelectModel(int key, const CellParams& params, double now);
    int ModelKey() const { return m_modelKey; }
    // The solution as first poured: a fresh cell of the same parameters, idled to `now`, in
    // place of the present one, and every multiplexer channel's made afresh when next
    // selected. The instrument's reset does this; otherwise a cell keeps its diffusion layer
    // from run to run.
    void Refresh(double now);
    std::vector<CellSample>& Samples() { return m_samples; }
    // Cell potential now: the applied potential with the cell on, else the open-circuit potential.
    double CellPotential() const;
    // The potential the outputs apply, whether the cell is on or not (V).
    double AppliedPotential() const;
    // A run stream with the cell switched off (and not switched in through the swapped
    // electrodes' relay) measures the internal dummy cell instead of the cell.
    bool DummyInCircuit() const;
    // The current of the internal dummy cell at `volts` (A, cathodic positive).
    static double DummyCurrent(double volts) { return -volts / AnalogFrontEnd::kInternalDummyOhm; }
    double Resolution() const;    // volts per main-output code (command 74)
    double RangeScale() const;    // A/V of the range in force
    // The current now (the cell advanced to the instrument's time at the present potential).
    double CurrentNow();
    // A reading of `volts` on converter `adc` as the sum of n conversions (64-bit).
    uint64_t Encode(int adc, double volts, double n) const;
    // The charge integrator's gain (the calibration memory's word 9, 1 when unset).
    double IntegratorGain() const;
    // Auto sensitivity: the most sensitive range (code 2..12) that holds the current.
    int AutoRange(double amps) const;

    Instrument* inst = nullptr;
    std::shared_ptr<AnalogFrontEnd> frontEnd;
    std::shared_ptr<AcState> ac;  // the synthesiser and acquisitions
    std::shared_ptr<struct TransducerState> transducer;  // the LVDT and rotator tables
    // Command 14's words: initial code, steps per tick, first and full segment steps, Init P/N.
    std::vector<uint16_t> fastSetup;
    // Stream safety limit on readings when no stop arrives.
    int maxReadings = 4000000;
    // Cell samples kept in Samples() (the oldest are kept; the rest counted).
    size_t sampleCap = 2000000;
    long samplesDropped = 0;

    void Record(double time, double applied, double current);

private:
    // What the cell was held at up to a moment (s): on at a potential (V), or off.
    struct Held {
        double until = 0;
        bool on = false;
        double volts = 0;
    };
    void NoteHeld(double until);
    void Replay();
    std::vector<Held> m_held;
    std::unique_ptr<Cell> m_cell;
    std::unique_ptr<RandlesCell> m_randles;
    std::function<std::complex<double>(double hz)> m_impedance;
    int m_modelKey = 0;
    std::map<int, std::unique_ptr<Cell>> m_parked;
    std::vector<CellSample> m_samples;
};

// The cell brought to the present at what the outputs hold, as a run command begins.
void BringToNow(Instrument& inst, EmulatedCell& cell);

// Makes `command` keep its words and start the activity `make(inst, cell, words)` returns, on
// the cell brought to the present.
template <class Make>
void StartOnCommand(Instrument& inst, std::weak_ptr<EmulatedCell> weak, int command, Make make)
{
    inst.RegisterHandler(command, [weak, command, make](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[command] = f.words;
        auto self = weak.lock();
        if (!self) return;
        BringToNow(i, *self);
        i.StartActivity(make(i, self, f.words));
    });
}

}  // namespace emu
