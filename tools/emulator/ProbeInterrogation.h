#pragma once
#include <memory>

#include "Instrument.h"
#include "ProbeTip.h"

namespace emu {

// The probe electrode's own sweep (command 13) and step series (command 16) of a surface
// interrogation: after command 10 selected the probe channel (word 1) and with the run block's
// word 35 not 99 (the substrate's mark), the instrument streams the tip's steady-state current
// at the swept or stepped potential instead of the cell's. The substrate's runs stay with the
// cell's streams.
void AttachProbeInterrogation(Instrument& inst, std::shared_ptr<ProbeTip> tip);

}  // namespace emu
