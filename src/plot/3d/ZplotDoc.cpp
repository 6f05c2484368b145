// The document's side of the 3-D impedance plot: building and releasing its sources.
#include "app/AppTexts.h"
#include "app/EcDoc.h"
#include "platform/Ui.h"
#include "plot/3d/Plot3DTexts.h"

int CEcDoc::vtk_makeSource_Zplot() {
    // Frequencies in X; Z' then Z'' in Y, so a data set of n points needs 2n of the arrays.
    long n = m_data.PointCount;
    if (n < 0 || !m_pAcqX || !m_pAcqY) n = 0;
    if (2 * n > m_nCapacity) n = m_nCapacity / 2;
    const float* freq = m_pAcqX.get();
    const float* y = m_pAcqY.get();
    switch (m_zplotSource.Build(m_iVtkZplotType, freq, y, y ? y + n : nullptr, n)) {
        case ZplotSource::Result::kBuilt:
            return 1;
        case ZplotSource::Result::kAlreadyMade:
            AfxMessageBox(Plot3DTexts::kSourceAlreadyMade);
            break;
        case ZplotSource::Result::kUnknownType:
            AfxMessageBox(Plot3DTexts::kSourceUnknownType);
            break;
    }
    return 0;
}

void CEcDoc::OnGraphicsTestvtk() {
    AfxMessageBox(AppTexts::kTestVtk);
}

void CEcDoc::OnUpdateGraphicsTestvtk(CommandState&) {
    AfxMessageBox(AppTexts::kUpdateTestVtk);
}
