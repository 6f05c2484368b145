/*
 * Lays out the impedance dialog from rows built at run time and keeps its automatic flag in step
 * with twelve band sensitivities. MakeRows expands the band table into a label, an averaging field
 * and a points-per-decade field per band; Rows builds that once and the constructor hands it to
 * Lay. The band sensitivities have no control here: OnManual lends copies to a nested CImpSns23F
 * and takes them back on OK. UpdateAutoFromBands then derives the flag from the array.
 */
#include "techniques/Imp23F.h"

#include <vector>

#include "platform/Ui.h"
#include "techniques/ImpSns23F.h"
#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CImp23F>;
using C = CImp23F;

// One row of the grid: the band, its "Avrg/Cycles" control and its "Points / Decade Freq"
// control, 1M - 3M Hz first.
struct Band {
    int avrgId;
    // Exactly one of avrgF and avrgI is set per band; MakeRows takes the field kind from which one
    // it is.
    float C::*avrgF;  // decimal averaging for the upper seven bands
    int C::*avrgI;    // whole cycles below 1 Hz
    double lo, hi;
    int ppdId;
    int C::*ppd;
    const char* avrgName;  // member names, by which records reach them
    const char* ppdName;
};
// clang-format off
const Band kBands[12] = {
    {284, &C::m_fAvrgCycles1M, nullptr, 0.1, 4, 1430, &C::m_iPointsPerDecade1M, "m_fAvrgCycles1M", "m_iPointsPerDecade1M"},
    {283, &C::m_fAvrgCycles100K, nullptr, 0.1, 4, 1419, &C::m_iPointsPerDecade100K, "m_fAvrgCycles100K", "m_iPointsPerDecade100K"},
    {279, &C::m_fAvrgCycles10K, nullptr, 0.1, 4, 1420, &C::m_iPointsPerDecade10K, "m_fAvrgCycles10K", "m_iPointsPerDecade10K"},
    {280, &C::m_fAvrgCycles1K, nullptr, 0.1, 4, 1421, &C::m_iPointsPerDecade1K, "m_fAvrgCycles1K", "m_iPointsPerDecade1K"},
    {281, &C::m_fAvrgCycles100, nullptr, 1, 256, 1422, &C::m_iPointsPerDecade100, "m_fAvrgCycles100", "m_iPointsPerDecade100"},
    {282, &C::m_fAvrgCycles10, nullptr, 1, 256, 1423, &C::m_iPointsPerDecade10, "m_fAvrgCycles10", "m_iPointsPerDecade10"},
    {1409, &C::m_fAvrgCycles1, nullptr, 1, 256, 1424, &C::m_iPointsPerDecade1, "m_fAvrgCycles1", "m_iPointsPerDecade1"},
    {466, nullptr, &C::m_iCycles0_1, 1, 25, 1425, &C::m_iPointsPerDecade0_1, "m_iCycles0_1", "m_iPointsPerDecade0_1"},
    {467, nullptr, &C::m_iCycles0_01, 1, 25, 1426, &C::m_iPointsPerDecade0_01, "m_iCycles0_01", "m_iPointsPerDecade0_01"},
    {468, nullptr, &C::m_iCycles0_001, 1, 25, 1427, &C::m_iPointsPerDecade0_001, "m_iCycles0_001", "m_iPointsPerDecade0_001"},
    {470, nullptr, &C::m_iCycles0_0001, 1, 16, 1428, &C::m_iPointsPerDecade0_0001, "m_iCycles0_0001", "m_iPointsPerDecade0_0001"},
    {471, nullptr, &C::m_iCycles0_00001, 1, 4, 1429, &C::m_iPointsPerDecade0_00001, "m_iCycles0_00001", "m_iPointsPerDecade0_00001"},
};
// clang-format on
// Exchange positions of the grid, by band row (after the five upper values). The
// points-per-decade sequence is not in band order, and the bias list sits among them.
const int kAvrgOrder[12] = {29, 28, 25, 26, 27, 30, 24, 6, 7, 8, 9, 10};
// Together with the five upper values at 1 to 5, the bias list at 11 and the mode at 31, the two
// arrays use each position from 1 to 31 once. Averaging takes 6 to 10 and 24 to 30, points per
// decade 12 to 23.
const int kPpdOrder[12] = {23, 22, 19, 20, 21, 18, 17, 16, 15, 14, 13, 12};
constexpr int kBiasOrder = 11;
constexpr int kModeOrder = 31;
// One member serves three radio buttons, so its row carries the whole id array; the row's own id
// is the first of them.
const int kModeIds[3] = {201, 202, 203};

std::vector<Row> MakeRows() {
    namespace T = TechText::Imp;
    std::vector<Row> rows = {
        {.label = T::kInitE,
         .id = 134,
         .kind = FieldKind::Decimal,
         .f = &C::m_fInitE,
         .order = 2,
         .lo = -10,
         .hi = 10,
         .member = "m_fInitE"},
        {.label = T::kHighFrequency,
         .id = 159,
         .kind = FieldKind::Decimal,
         .f = &C::m_fHighFrequency,
         .order = 3,
         .lo = 0.0001,
         .hi = 3000000,
         .member = "m_fHighFrequency"},
        {.label = T::kLowFrequency,
         .id = 469,
         .kind = FieldKind::Decimal,
         .f = &C::m_fLowFrequency,
         .order = 4,
         .lo = 0.00001,
         .hi = 100000,
         .member = "m_fLowFrequency"},
        {.label = T::kAmplitude,
         .id = 154,
         .kind = FieldKind::Decimal,
         .f = &C::m_fAmplitude,
         .order = 1,
         .lo = 0.00005,
         .hi = 0.7,
         .member = "m_fAmplitude"},
        {.label = T::kQuietTime,
         .id = 139,
         .kind = FieldKind::Decimal,
         .f = &C::m_fQuietTime,
         .order = 5,
         .lo = 0,
         .hi = 100000,
         .member = "m_fQuietTime"},
        {.label = T::kSensitivityGroup, .kind = FieldKind::Group},
        {.label = T::kAutomatic,
         .id = C::kIdAutomatic,
         .kind = FieldKind::Check,
         .i = &C::m_bAutoSensitivity,
         .initial = 1,
         .group = T::kSensitivityGroup,
         .member = "m_bAutoSensitivity"},
        {.label = T::kManual,
         .id = C::kIdManual,
         .kind = FieldKind::Button,
         .group = T::kSensitivityGroup},
        {.label = T::kModeGroup, .kind = FieldKind::Group},
        {.label = T::kModeGroup,
         .id = kModeIds[0],
         .kind = FieldKind::Radio,
         .i = &C::m_iMeasurementMode,
         .order = kModeOrder,
         .initial = -1,
         .options = T::kModes,
         .optionIds = kModeIds,
         .group = T::kModeGroup,
         .member = "m_iMeasurementMode"},
        {.label = T::kGridGroup, .kind = FieldKind::Group},
        {.label = T::kAvrgCycles,
         .kind = FieldKind::Static,
         .group = T::kGridGroup,
         .gridRow = 0,
         .gridCol = 1},
        {.label = T::kPointsPerDecade,
         .kind = FieldKind::Static,
         .group = T::kGridGroup,
         .gridRow = 0,
         .gridCol = 2},
    };
    // kBands, kAvrgOrder, kPpdOrder and the band labels are all read with the same index, so they
    // must keep one band order.
    for (int b = 0; b < 12; ++b) {
        const Band& band = kBands[b];
        rows.push_back({.label = T::kBands[b],
                        .kind = FieldKind::Static,
                        .group = T::kGridGroup,
                        .gridRow = b + 1,
                        .gridCol = 0});
        // Band 0 becomes id 284, a decimal in m_fAvrgCycles1M with limits 0.1 to 4, position 29
        // and grid row 1. Band 7 has a null avrgF, so id 466 becomes an integer in m_iCycles0_1
        // with limits 1 to 25 and position 6.
        rows.push_back({.id = band.avrgId,
                        .kind = band.avrgF ? FieldKind::Decimal : FieldKind::Integer,
                        .f = band.avrgF,
                        .i = band.avrgI,
                        .order = kAvrgOrder[b],
                        .lo = band.lo,
                        .hi = band.hi,
                        .initial = 1,
                        .group = T::kGridGroup,
                        .gridRow = b + 1,
                        .gridCol = 1,
                        .member = band.avrgName});
        rows.push_back({.id = band.ppdId,
                        .kind = FieldKind::Integer,
                        .i = band.ppd,
                        .order = kPpdOrder[b],
                        .lo = 0,
                        .hi = 100,
                        .initial = 10,
                        .group = T::kGridGroup,
                        .gridRow = b + 1,
                        .gridCol = 2,
                        .member = band.ppdName});
    }
    rows.push_back({.label = T::kBiasDcCurrent,
                    .id = 1338,
                    .kind = FieldKind::List,
                    .i = &C::m_iBiasDcCurrent,
                    .order = kBiasOrder,
                    .list = ListSource::Bias,
                    .member = "m_iBiasDcCurrent"});
    return rows;
}

// The static is filled on the first call and lives until the program ends, so references to its
// rows stay valid for later dialogs.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = MakeRows();
    return rows;
}
}  // namespace

// Lay handles the members that have rows; the loop then registers the twelve array elements by
// name and index, because no row mentions them.
CImp23F::CImp23F() : CParamDialog(899, TechText::Imp::kCaption, 197, 374) {
    Lay(*this, ParamTable<CImp23F>{899, TechText::Imp::kCaption, 197, 374, Rows()});
    // The manual band sensitivities live in the sub-dialog, not in a control here.
    for (int b = 0; b < 12; ++b) NameMember("m_iManualSens", b, nullptr, &m_iManualSens[b]);
}

// One non-zero band is enough for manual: a 4 among eleven zeros gives 0, all zeros give 1.
void CImp23F::UpdateAutoFromBands() {
    m_bAutoSensitivity = 1;
    for (int s : m_iManualSens) {
        if (s != 0) m_bAutoSensitivity = 0;
    }
}

// The flag is recomputed after the base call, so the check box follows the band array even if the
// member came in with a different value.
bool CImp23F::OnInitDialog() {
    CParamDialog::OnInitDialog();
    UpdateAutoFromBands();
    CheckDlgButton(kIdAutomatic, m_bAutoSensitivity);
    return true;
}

// Both sensitivity buttons are handled here and not passed to the base class; OnAutomatic sets the
// tick itself.
void CImp23F::OnCommand(int id) {
    if (id == kIdManual) {
        OnManual();
    } else if (id == kIdAutomatic) {
        OnAutomatic();
    } else {
        CParamDialog::OnCommand(id);
    }
}

// The nested dialog works on copies, so leaving it without OK changes nothing here.
void CImp23F::OnManual() {
    CImpSns23F sns;
    sns.m_bAutomatic = m_bAutoSensitivity;
    for (int b = 0; b < 12; ++b) sns.m_iSensitivity[b] = m_iManualSens[b];
    if (sns.DoModal() != IDOK) return;
    // Provisional: UpdateAutoFromBands below replaces this with the value that follows from the
    // returned bands.
    m_bAutoSensitivity = sns.m_bAutomatic;
    for (int b = 0; b < 12; ++b) m_iManualSens[b] = sns.m_iSensitivity[b];
    UpdateAutoFromBands();
    CheckDlgButton(kIdAutomatic, m_bAutoSensitivity);
}

// Turning automatic on also clears the bands, since UpdateAutoFromBands would otherwise switch it
// off again the next time it runs. If it is already on, the bands are left alone.
void CImp23F::OnAutomatic() {
    if (!m_bAutoSensitivity) {
        m_bAutoSensitivity = 1;
        for (int& s : m_iManualSens) s = 0;
    }
    // Set in both cases, so a click on an already ticked box leaves it ticked.
    CheckDlgButton(kIdAutomatic, m_bAutoSensitivity);
}
