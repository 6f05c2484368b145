// The document's side of the 3-D impedance plot: building and releasing its sources.
#include "app/AppTexts.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "platform/Ui.h"
#include "plot/3d/Plot3DTexts.h"
#include "results/PerArea.h"

#include <vector>

int DocPlotState::vtk_makeSource_Zplot(const DocDataSet& dataSet) {
    // Frequencies in X; Z' then Z'' in Y, so a data set of n points needs 2n of the arrays.
    long n = dataSet.m_data.PointCount;
    if (n < 0 || !dataSet.AcqX() || !dataSet.AcqY()) n = 0;
    if (2 * n > dataSet.m_nCapacity) n = dataSet.m_nCapacity / 2;
    const float* freq = dataSet.AcqX();
    const float* y = dataSet.AcqY();
    // The impedances as the 2-D plots of the data set show them: per area under Current
    // Density (results/PerArea).
    const AreaShown area = ShownQuantityOf(dataSet.m_data).area;
    std::vector<float> shown;
    if (area.PerArea() && y) {
        shown.resize(size_t(2 * n));
        for (long i = 0; i < 2 * n; ++i) shown[size_t(i)] = area.Shown(y[i]);
        y = shown.data();
    }
    switch (m_zplotSource.Build(dataSet.m_iVtkZplotType, freq, y, y ? y + n : nullptr, n)) {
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

void DocPlotState::OnGraphicsTestvtk() {
    AfxMessageBox(AppTexts::kTestVtk);
}

void DocPlotState::OnUpdateGraphicsTestvtk(CommandState&) {
    AfxMessageBox(AppTexts::kUpdateTestVtk);
}
