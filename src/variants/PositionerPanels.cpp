#include "variants/PositionerPanels.h"

#include "variants/VariantTexts.h"

PositionerPanel::PositionerPanel(int resourceId, const char* caption, int model, CursorKind arrow,
                                 CursorKind wait)
    : Dialog(resourceId, caption, 160, 60), m_iModel(model), m_hArrow(arrow), m_hWait(wait)
{
    AddButton("OK", IDOK);
}

CCloseLp::CCloseLp(int model, CursorKind arrow, CursorKind wait)
    : PositionerPanel(VariantText::kIddCloseLp, VariantText::kCloseLpCaption, model, arrow, wait)
{
}

CStepper2::CStepper2(int model, CursorKind arrow, CursorKind wait)
    : PositionerPanel(VariantText::kIddStepper2, VariantText::kStepper2Caption, model, arrow, wait)
{
}
