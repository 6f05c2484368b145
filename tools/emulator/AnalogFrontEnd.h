#pragma once
#include <memory>
#include <vector>

#include "Instrument.h"

namespace emu {

// What the run engine's setters leave in the instrument, decoded to physical values, and a
// simple analogue model of the cell behind the converters: channel 2 reads the open-circuit
// potential while the cell is off and the applied potential while it is on; channel 1 the
// current of a resistor between the two through the selected range. A later cell model
// replaces the analogue part.
class AnalogFrontEnd {
public:
    struct Words {
        int sensitivity = 0;           // command 0 or 40
        bool galvanostat = false;      // between 40 and 41
        // The current converter's range and gain stages (bit k: stage k + 1) as the last of
        // 0, 40 (range), 8 (stages) and 120 (both) left them.
        int currentRange = 0, gainStages = 0;
        int range8[3] = {}, range121 = 0, range122[3] = {}, range123[3] = {};
        int switch6[3] = {};           // 6, 116..118
        int cmd126[2] = {};
        int relay[5] = {};             // 91..95
        int switch86 = 0, switch87 = 0;
        int mode120 = 0;
        int biasCode = 0x8000, biasSign = 0;
        int code11 = 0x8000;
        int irRange = 0, irCode = 0;   // 46, 57
        bool stabCap = false;          // 38 on, 39 off
        int spectrometer = 0, adcResolution = 0;
        int cmd64[2] = {};
        bool cmd64Sent = false, cmd65Sent = false;
        bool openCircuitBracket = false;  // between 48 and 47
        int openCircuitBrackets = 0;      // completed 48 .. 47 pairs
    };
    struct Physical {
        double mainVolts = 0;      // first output, by the output range
        double secondVolts = 0;    // second output (16.16 code, high half)
        double biasVolts = 0;      // the bias code's potential
        int biasSign = 0;          // 1 positive, 0 negative bias path
        double volts11 = 0;
        double sensitivity = 0;    // A/V of the selected current range
        // The current converter: v1 = 10^gainStages (-I / rangeSensitivity + volts11), I
        // anodic positive; the potential converter: v2 = inputGain (E - secondVolts).
        double rangeSensitivity = 0;
        int gainStages = 0;
        double inputGain = 1;
        bool galvanostat = false;
        bool cellOn = false, purgeOn = false, stirOn = false;
        int stirLevel = 0;
        bool rotating = false;
        double rotatorRpm = 0;
        int fan = 0;
        int adcRange[2] = {1, 1};
    };

    // Registers the handlers and the analogue model on the instrument; the returned object
    // stays valid as long as either side holds it.
    static std::shared_ptr<AnalogFrontEnd> Attach(Instrument& instrument);

    Words Raw() const;
    // The inputs read the internal test path: the cell is off and the host is not reading
    // the open-circuit potential (no 48 without its 47).
    bool TestPathActive() const;
    Physical Decode() const;
    double AppliedVolts() const;
    double OutputResolution() const;  // volts per first-output code (command 74)
    // The part of the solution resistance the positive feedback makes up for (ohm): the
    // level output (command 57) feeds back the current through the sensing resistance of the
    // range in force, as the host reckons it, x10 or x100 by the range flag (command 46).
    double CompensatedOhms() const;
    // What a run's own control bytes set inside a run, as the frames of commands 120 (range
    // and gain stages in one word) and 11 (the offset potential's code) would.
    void SetGainWord(int word120);
    void SetOffsetCode(int code11);

    // The cell: open-circuit potential (V) and the resistor (ohm).
    double openCircuitVolts = 0.25;
    double resistanceOhm = 10000;
    // The internal dummy cell: the resistor the working electrode lead sees when a run
    // measures with the cell switched off (ohm). A +/-0.1 V sweep then stays within a tenth
    // of the 1e-6 A/V range.
    static constexpr double kInternalDummyOhm = 100e3;

private:
    // Commands 103 and 56 on the instrument's internal test path (cell off).
    static void AttachTestPaths(Instrument& instrument, const std::shared_ptr<AnalogFrontEnd>& fe);
    double ChannelVolts(int channel) const;
    double RangeScale(int code) const;  // A/V
    double DacVolts(int code) const;
    Instrument* m_inst = nullptr;
    Words m_words;
};

}  // namespace emu
