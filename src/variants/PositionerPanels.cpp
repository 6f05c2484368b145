/*
 * Puts a modal stepper panel behind a hook of the hardware test: registration stores a captureless
 * lambda, and a call to it builds the panel on the stack, blocks in DoModal and drops the result.
 */
#include "variants/PositionerPanels.h"

#include "control/PositionerHooks.h"
#include "variants/VariantTexts.h"

PositionerPanel::PositionerPanel(int resourceId, const char* caption, int model, CursorKind arrow,
                                 CursorKind wait)
    : Dialog(resourceId, caption, 160, 60), m_iModel(model), m_hArrow(arrow), m_hWait(wait)
{
    AddButton("OK", IDOK);
}

CStepper2::CStepper2(int model, CursorKind arrow, CursorKind wait)
    : PositionerPanel(VariantText::kIddStepper2, VariantText::kStepper2Caption, model, arrow, wait)
{
}

void RegisterPositionerPanels()
{
    HardwareTestPanels().stepperMotor = [](int model, CursorKind arrow, CursorKind wait) {
        CStepper2 panel(model, arrow, wait);
        panel.DoModal();
    };
}
