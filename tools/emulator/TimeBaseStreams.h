#pragma once
// The time-based records on the emulated cell. Command 26 with word 21 (run word 270) = 2 is
// the amperometric record: the cell held at the applied potential, one reading per timer
// period in the sampling mode's width (modes 0 and 1 send the word-16/17 count and stop, the
// others run until the stop byte), a current-interruption reading before each sum in modes 4
// and 5 when word 34 (296) is set. Byte 2 asks for Zero Current: the instrument answers 254
// 254, takes the bare 16-bit offset code that follows and sets it as the current channel's
// offset, as command 11 would. Word 30 (292) = 1 is the same record with the synthesiser's
// sine (commands 128 and 98) added to the held potential. Every other frame of 26 goes on to
// the open-circuit record.
#include <memory>

#include "DcStreams.h"

namespace emu {

void AttachTimeBaseStreams(Instrument& inst, std::weak_ptr<EmulatedCell> cell);

}  // namespace emu
