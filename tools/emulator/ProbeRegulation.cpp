/*
 * Runs the height regulation that command 89 starts: an activity that takes the host's raw bytes,
 * assembles them into messages, moves the stepper or piezo of the Z axis and answers with the tip
 * current. The ProbeRegulation object carries the settings and the results, and is shared with the
 * activity for as long as the mode lasts. Byte 27 between messages ends it.
 */
#include "ProbeRegulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace emu {

namespace {

int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

class ZRegulation : public Activity {
public:
    ZRegulation(std::shared_ptr<ProbeRegulation> reg, const Instrument::Frame& f)
        : m_reg(std::move(reg)), m_samples(std::max(W(f, 0), 1))
    {
    }
    const char* Name() const override { return "probe-z-regulation"; }
    bool TakesRawBytes() const override { return true; }
    void RawByte(Instrument& inst, uint8_t b, uint64_t nowUs) override
    {
        // Byte 27 ends the mode only between messages; inside one it is data, such as a count's
        // low byte.
        if (m_msg.empty() && b == 27) {
            if (m_read) m_reg->endReadings.push_back(m_last);
            Finish();
            return;
        }
        m_msg.push_back(b);
        // The first byte fixes the length. An unknown one makes a message of length 1, which is
        // dropped below without an answer.
        const size_t need = m_msg[0] == 1 ? 6 : m_msg[0] == 2 ? (m_reg->closedLoop ? 7 : 3) : 1;
        if (m_msg.size() < need) return;
        std::vector<uint8_t> msg;
        // Emptied before the message is acted on, so the next byte starts a new one even after the
        // early return.
        msg.swap(m_msg);
        ProbeTip& tip = *m_reg->tip;
        ProbeStage& stage = *tip.stage;
        ProbeStage::Piezo& p = stage.piezo[2];
        auto word = [&](size_t i) { return uint32_t(msg[i]) | (uint32_t(msg[i + 1]) << 8); };
        if (msg[0] == 1) {
            const double nm = double(word(2) | (word(4) << 16)) / (stage.driveType == 2 ? 2.0 : 1.0);
            stage.stepperNm[2] += int64_t(std::llround((msg[1] & 1) ? nm : -nm));
            ++m_reg->stepperMoves;
        } else if (msg[0] == 2) {
            if (m_reg->closedLoop) {
                const uint32_t code = word(1) | (word(3) << 16);
                p.um = (double(code) - double(p.low)) / (double(p.high) - double(p.low)) * p.rangeUm;
            } else {
                // 0.5 V is zero extension and 9.5 V full travel, so code 32767 is about 5 V and
                // half the range. Codes below 0.5 V give a slightly negative position.
                p.um = (double(word(1)) * 10.0 / 65535.0 - 0.5) / 9.0 * p.rangeUm;
            }
            ++m_reg->piezoMoves;
        } else {
            return;  // not a message of this mode
        }
        // The substrate drifts over the conversions of this reading, then the tip is read.
        const double us = m_samples * m_reg->conversionUs;
        m_reg->elapsedS += us * 1e-6;
        tip.params.substrateZUm += m_reg->driftUmPerS * us * 1e-6;
        // Must follow both the move and the drift and precede the reading, so the current is taken
        // at a gap already held at contact.
        tip.ClampToContact(inst);
        std::vector<uint8_t> out;
        const double s = tip.params.sensitivity > 0 ? tip.params.sensitivity : tip.fe->Decode().rangeSensitivity;
        const double amps = tip.TipCurrent(tip.ProbePotential());
        if (msg[0] == 1) m_reg->lastStepperReading = amps;
        m_last = amps;
        m_read = true;
        const double volts = s > 0 ? amps / s : 0.0;
        const uint32_t sum = inst.ConversionSum(0, volts, m_samples);
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(sum >> (8 * k)));
        // The stepper message's answer is five bytes long, the piezo's four.
        if (msg[0] == 1) out.push_back(0);
        inst.ReplyAt(out, nowUs + uint64_t(us));
    }

private:
    std::shared_ptr<ProbeRegulation> m_reg;
    int m_samples;
    std::vector<uint8_t> m_msg;
    double m_last = 0;
    bool m_read = false;
};

}  // namespace

std::shared_ptr<ProbeRegulation> ProbeRegulation::Attach(Instrument& inst, std::shared_ptr<ProbeTip> tip)
{
    auto reg = std::make_shared<ProbeRegulation>();
    reg->tip = std::move(tip);
    std::weak_ptr<ProbeRegulation> weak = reg;
    auto lock = inst.Lock();
    inst.RegisterHandler(89, [weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (!self) return;
        i.State().lastWords[89] = f.words;
        i.StartActivity(std::make_unique<ZRegulation>(self, f));
    });
    return reg;
}

}  // namespace emu
