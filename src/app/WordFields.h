#pragma once
#include "app/EcParamBlock.h"

// More numbered words of the parameter block under readable names, beside DisplayFields.h:
// the words the run, the Fourier display, the axis titles and the printed parameters keep (the
// block keeps the stored format's names). Member::<name> points at the field, for the tables
// that list fields by member pointer.
namespace Disp {

#define QEL_WORD_FIELD(Alias, Field)                                          \
    inline auto& Alias(EcParamBlock& b) { return b.Field; }                   \
    inline const auto& Alias(const EcParamBlock& b) { return b.Field; }       \
    namespace Member {                                                        \
    inline constexpr auto Alias = &EcParamBlock::Field;                       \
    }

QEL_WORD_FIELD(PositiveFeedbackR, RunValue1)      // ohm, the iR compensation a run used
QEL_WORD_FIELD(UncompensatedR, RunValue2)         // ohm, left after compensation
QEL_WORD_FIELD(FourierXScale, FtWord1)
QEL_WORD_FIELD(FourierYScale, FtWord2)            // 1: logarithmic
QEL_WORD_FIELD(FourierExpression, FtWord3)        // which part of the spectrum is shown
QEL_WORD_FIELD(CustomXTitle, GraphOptionFlag1)
QEL_WORD_FIELD(CustomYTitle, GraphOptionFlag2)
QEL_WORD_FIELD(LoggedSetupWord, HeaderWord2)      // edited with the parameters, logged only
QEL_WORD_FIELD(SubstrateStepMode, HeaderWord3)    // surface interrogation: 0 sweep, 1 step
QEL_WORD_FIELD(ProbeStepMode, HeaderWord4)        // likewise for the probe
QEL_WORD_FIELD(RunDisplaySwitch, DisplayFlag2)    // kept by a run
QEL_WORD_FIELD(NewDocDisplaySwitch, DisplayFlag3) // on in a new document
QEL_WORD_FIELD(MeasuredDisplaySwitch, DisplayFlag4)  // on in a new document and after a run

#undef QEL_WORD_FIELD

}  // namespace Disp
