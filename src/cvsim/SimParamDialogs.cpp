#include "cvsim/SimParamDialogs.h"

#include <string>

#include "cvsim/CvSimTexts.h"
#include "platform/Ui.h"

using namespace CvSimText;

namespace {
constexpr int kFirstId = kSimParamFirstId;
}

void SimColumnsDialog::AddColumn(const char* column, int col, float* values, int count, int idBase,
                                 int orderBase) {
    if (!FindControl(kFirstId - 1)) AddControl(Caption(), kFirstId - 1, ControlKind::GroupBox);
    for (int row = 1; row <= count; ++row) {
        ControlDef& c = AddFloat(std::string(column) + " " + std::to_string(row), idBase + row,
                                 &values[row], orderBase + row);
        c.group = Caption();
        c.gridRow = row - 1;
        c.gridCol = col;
    }
}

CCvSim::CCvSim() : Dialog(0, kCaptionExpParam) {
    AddFloat(kInitE, kFirstId, &m_initE, 1);
    AddFloat(kHighE, kFirstId + 1, &m_highE, 2);
    AddFloat(kLowE, kFirstId + 2, &m_lowE, 3);
    AddList(kPolarity, kFirstId + 3, &m_polarity, 4, {kPolarities[0], kPolarities[1]});
    AddFloat(kScanRate, kFirstId + 4, &m_scanRate, 5);
    AddInt(kSweepSegments, kFirstId + 5, &m_sweepSegments, 6);
    AddFloat(kSampleInterval, kFirstId + 6, &m_sampleInterval, 7);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimC0::CSimC0() : SimColumnsDialog(0, kCaptionConc) {
    AddColumn(kConcColumn, 0, m_conc, 9, kFirstId, 0);
    AddColumn(kDiffColumn, 1, m_diffCoef, 9, kFirstId + 20, 20);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimC1::CSimC1() : SimColumnsDialog(0, kCaptionSurfaceConc) {
    AddColumn(kSurfaceColumn, 0, m_conc, 9, kFirstId, 0);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimEq::CSimEq() : SimColumnsDialog(0, kCaptionEquilibrium) {
    AddColumn(kEqColumn, 0, m_eqConc, 9, kFirstId, 0);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimK::CSimK() : SimColumnsDialog(0, kCaptionKinetics) {
    AddColumn(kKoColumn, 0, m_kfKo, 13, kFirstId, 0);
    AddColumn(kEoColumn, 1, m_kbEo, 13, kFirstId + 20, 20);
    AddColumn(kAlphaColumn, 2, m_alpha, 13, kFirstId + 40, 40);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

CSimVar::CSimVar() : SimColumnsDialog(0, kCaptionVariables) {
    AddFloat(kTemperature, kFirstId, &m_temperature, 1);
    AddFloat(kArea, kFirstId + 1, &m_area, 2);
    AddFloat(kResistance, kFirstId + 2, &m_resistance, 3);
    AddFloat(kCapacitance, kFirstId + 3, &m_capacitance, 4);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}
