#pragma once
#include <functional>
#include <memory>

#include "Cell.h"

namespace emu {

class EmulatedCell;
class Instrument;

// The multiplexer behind commands 108 (reference mode) and 109 (channel word: the channel
// number in the high byte). Every channel has a cell of its own, made from `paramsOf` when
// the channel is first selected, so the runs of a multiplexer batch tell their channels
// apart. Without a multiplexer (configured absent or the no-mux fault) both commands answer
// 0 and nothing changes.
class Multiplexer {
public:
    static std::shared_ptr<Multiplexer> Attach(Instrument& inst, std::shared_ptr<EmulatedCell> cell,
                                               std::function<CellParams(int channel)> paramsOf);
    int Channel() const { return m_channel; }          // 1..64, 0 before any selection
    int ReferenceMode() const { return m_reference; }  // the last word of 108

private:
    std::weak_ptr<EmulatedCell> m_cell;
    std::function<CellParams(int)> m_paramsOf;
    int m_channel = 0;
    int m_reference = 0;
};

}  // namespace emu
