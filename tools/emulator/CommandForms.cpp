#include "CommandForms.h"

namespace emu {

CommandForm CommandForms::Of(int command)
{
    if (command < 0 || command > 145) return CommandForm::Bare;
    // Up to 145 a number is counted whenever any host sender counts it; these are the ones
    // no sender counts.
    static const int kBare[] = {42,  54,  60,  104, 105, 106, 107, 115, 119,
                                124, 125, 127, 129, 130, 135, 136, 137, 138, 140};
    for (int b : kBare)
        if (b == command) return CommandForm::Bare;
    return CommandForm::Counted;
}

}  // namespace emu
