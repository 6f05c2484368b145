/*
 * Paces a run by one deadline, m_next: Start sets it, Tick sends the samples that have fallen due
 * and moves it on, and a hold shifts it by the time held. NextWakeUs reports it, or UINT64_MAX
 * when no sample is to be waited for. ScriptedStream supplies bytes and delays from a script, and
 * PlayStreamOnRunCommands installs the handlers that start one.
 */
#include "RunActivity.h"

#include <algorithm>
#include <cmath>

namespace emu {

void RunActivity::Start(Instrument& inst, uint64_t nowUs)
{
    m_next = nowUs + IntervalUs(0);
    // With a 1000 us interval, a start at 0 and a trigger at 5000, the release moves the first
    // sample from 1000 to 6000.
    if (m_block.trigger == 2) {
        m_held = m_awaitingTrigger = true;
        m_heldAt = nowUs;
        return;
    }
    Tick(inst, nowUs);
}

void RunActivity::Triggered(Instrument& inst, uint64_t nowUs)
{
    if (!m_awaitingTrigger) return;
    Control(inst, 17, nowUs);
    Tick(inst, nowUs);
}

uint64_t RunActivity::IntervalUs(int) const
{
    double s = m_block.SampleSeconds();
    // The floor also replaces NaN and infinity; a zero interval would leave m_next standing still
    // in Tick's loop.
    if (!std::isfinite(s) || s < 1e-6) s = 1e-6;
    return uint64_t(s * 1e6);
}

void RunActivity::Control(Instrument& inst, int byte, uint64_t nowUs)
{
    switch (byte) {
    case 19:
        // A repeated 19 keeps the first hold time, so the whole pause is counted on resume.
        if (!m_held) {
            m_held = true;
            m_heldAt = nowUs;
        }
        break;
    case 17:
        m_awaitingTrigger = false;
        if (m_held) {
            m_held = false;
            m_next += nowUs - m_heldAt;
        }
        break;
    case 27: Finish(); break;
    case 18: OnReverse(inst); break;
    default: break;
    }
}

void RunActivity::Tick(Instrument& inst, uint64_t nowUs)
{
    // A late call catches up sample by sample, each stamped with its own due time, so lateness
    // does not add up.
    while (!Done() && !m_held && nowUs >= m_next) {
        if (inst.Faults().StallsAt(m_sent)) {
            m_stalled = true;
            break;
        }
        auto bytes = Sample(inst, m_sent);
        if (!bytes) {
            Finish();
            break;
        }
        inst.ReplyAt(std::move(*bytes), m_next);
        ++m_sent;
        m_next += IntervalUs(m_sent);
    }
}

uint64_t RunActivity::NextWakeUs() const
{
    return (Done() || m_held || m_stalled) ? UINT64_MAX : m_next;
}

std::vector<uint8_t> StreamScript::Value(uint64_t v, int width)
{
    std::vector<uint8_t> out;
    for (int k = 0; k < width; ++k) out.push_back(uint8_t(v >> (8 * k)));
    return out;
}

std::optional<std::vector<uint8_t>> ScriptedStream::Sample(Instrument&, int index)
{
    if (!m_script.items.empty()) {
        if (size_t(index) >= m_script.items.size()) return std::nullopt;
        return m_script.items[size_t(index)].bytes;
    }
    if (m_script.generator) return m_script.generator(index);
    return std::nullopt;
}

uint64_t ScriptedStream::IntervalUs(int index) const
{
    // Tick asks for the interval after the last item too, so the index can equal the list's size.
    if (size_t(index) < m_script.items.size() && m_script.items[size_t(index)].delayUs)
        return m_script.items[size_t(index)].delayUs;
    return RunActivity::IntervalUs(index);
}

void PlayStreamOnRunCommands(Instrument& inst, StreamScript script, std::vector<int> commands)
{
    if (commands.empty())
        for (int c = 0; c < 146; ++c)
            if (EngineLayouts::IsRunBlockCommand(c)) commands.push_back(c);
    auto lock = inst.Lock();
    for (int c : commands) {
        inst.RegisterHandler(c, [script, c](Instrument& i, const Instrument::Frame& f) {
            i.State().lastWords[c] = f.words;
            i.StartActivity(std::make_unique<ScriptedStream>(RunBlock::Decode(f.words), script));
        });
    }
}

}  // namespace emu
