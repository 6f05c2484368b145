/*
 * Builds a one-field dialog and fills it on initialisation, so m_fPotential must be set before it
 * opens.
 */
#include "run/OpenCirE.h"

#include "platform/TextFormat.h"

COpenCirE::COpenCirE() : Dialog(0, "Open Circuit Potential Measurement") {
    AddStatic("Open Circuit Potential (V).........");
    AddControl("", 359, ControlKind::EditText);
}

bool COpenCirE::OnInitDialog() {
    SetDlgItemText(359, Format("%.5f", double(m_fPotential)));
    return true;
}
