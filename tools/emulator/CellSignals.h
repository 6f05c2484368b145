#pragma once
#include <functional>
#include <memory>

#include "AnalogFrontEnd.h"
#include "Instrument.h"

namespace emu {

// What the instrument answers while a run is prepared and before its first point: the
// identity variants, the electrode-connection reading (command 12; the fault
// "electrode-disconnected" puts it 0.5 V away from the applied potential) and, in place of the
// front end's resistor model, a cell current over time on the current channel.
struct CellSignals {
    enum class Identity { Normal, Empty, Silent };
    Identity identity = Identity::Normal;
    // Amperes over instrument time in seconds, positive for a cathodic current (a code above
    // mid-scale); empty: the front end's model.
    std::function<double(double seconds)> current;
};

// Registers command 62 (identity), 12 (connection reading) and the current channel on the
// instrument; the returned settings may be changed at any time.
std::shared_ptr<CellSignals> AttachCellSignals(Instrument& instrument,
                                               std::shared_ptr<AnalogFrontEnd> frontEnd);

}  // namespace emu
