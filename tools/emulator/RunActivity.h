#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "EngineLayouts.h"
#include "Instrument.h"

namespace emu {

// A run in the instrument: samples paced by the run block's timer words and averaging count,
// held by 19, resumed by 17, ended by 27 (a second 27 finds nothing to stop); 18 (reverse)
// goes to OnReverse. The control bytes may arrive at any byte boundary.
class RunActivity : public Activity {
public:
    explicit RunActivity(RunBlock block) : m_block(block) {}
    void Start(Instrument& inst, uint64_t nowUs) override;
    void Control(Instrument& inst, int byte, uint64_t nowUs) override;
    void Tick(Instrument& inst, uint64_t nowUs) override;
    uint64_t NextWakeUs() const override;
    // A block with trigger word 2 holds its stream until the trigger or a resume byte.
    void Triggered(Instrument& inst, uint64_t nowUs) override;

    const RunBlock& Block() const { return m_block; }
    bool Held() const { return m_held; }
    int SamplesSent() const { return m_sent; }

protected:
    // The bytes of sample `index`; nullopt ends the run.
    virtual std::optional<std::vector<uint8_t>> Sample(Instrument& inst, int index) = 0;
    // Microseconds from sample index - 1 to sample index (index 0: from the start).
    virtual uint64_t IntervalUs(int index) const;
    virtual void OnReverse(Instrument&) {}

private:
    RunBlock m_block;
    uint64_t m_next = 0;
    uint64_t m_heldAt = 0;
    bool m_held = false;
    bool m_awaitingTrigger = false;
    bool m_stalled = false;  // the stall-after fault froze the stream
    int m_sent = 0;
};

// A test-supplied stream for any run command that no loop behaviour has claimed: a list of
// values (bytes and the delay before each), or a generator.
struct StreamScript {
    struct Item {
        uint64_t delayUs = 0;  // 0: the block's sample interval
        std::vector<uint8_t> bytes;
    };
    std::vector<Item> items;
    // Used when `items` is empty: the bytes of sample n, nullopt to end.
    std::function<std::optional<std::vector<uint8_t>>(int index)> generator;

    // Little-endian bytes of a value of `width` bytes.
    static std::vector<uint8_t> Value(uint64_t v, int width);
};

class ScriptedStream : public RunActivity {
public:
    ScriptedStream(RunBlock block, StreamScript script) : RunActivity(block), m_script(std::move(script)) {}
    const char* Name() const override { return "scripted-stream"; }

protected:
    std::optional<std::vector<uint8_t>> Sample(Instrument& inst, int index) override;
    uint64_t IntervalUs(int index) const override;

private:
    StreamScript m_script;
};

// Makes every listed run command (all run-block commands when empty) start the script;
// loop behaviours registered later for a command take it over.
void PlayStreamOnRunCommands(Instrument& inst, StreamScript script, std::vector<int> commands = {});

}  // namespace emu
