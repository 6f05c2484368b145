/*
 * Describes the cyclic voltammetry dialog as a constant table and lets Lay apply it to the object.
 * A row ties a control id to a member through a member pointer, together with its limits or list
 * source. The constructor first gives the base class the table's id, caption and size, then passes
 * the whole table to Lay.
 */
#include "techniques/Cv2600d.h"

#include "techniques/TechniqueTexts.h"

namespace {
using Row = ParamRow<CCv2600d>;
// The order values cover 1 to 13 once each and differ from the sequence of the rows:
// m_iSweepSegments, seventh here, has position 1. The last row has no control, hence id -1; its
// start value 1 makes ListItems give the sensitivity list from 1.e-001 to 1.e-012.
const Row kRows[] = {
    {.label = TechText::Cv::kInitE, .id = 134, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fInitE, .order = 3, .lo = -10, .hi = 10},
    {.label = TechText::Cv::kHighE, .id = 149, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fHighE, .order = 2, .lo = -10, .hi = 10},
    {.label = TechText::Cv::kLowE, .id = 150, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fLowE, .order = 4, .lo = -10, .hi = 10},
    {.label = TechText::Cv::kFinalE, .id = 135, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fFinalE, .order = 13, .lo = -10, .hi = 10},
    {.label = TechText::Cv::kInitialScanPolarity, .id = 436, .kind = FieldKind::List, .i = &CCv2600d::m_iInitialScanPolarity, .order = 8, .initial = -1, .list = ListSource::Polarity},
    {.label = TechText::Cv::kScanRate, .id = 137, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fScanRate, .order = 6, .lo = 1e-06, .hi = 10000},
    {.label = TechText::Cv::kSweepSegments, .id = 128, .kind = FieldKind::Integer, .i = &CCv2600d::m_iSweepSegments, .order = 1, .lo = 1, .hi = 1000000},
    {.label = TechText::Cv::kSampleInterval, .id = 138, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fSampleInterval, .order = 7, .lo = 0.0001, .hi = 0.064},
    {.label = TechText::Cv::kQuietTime, .id = 139, .kind = FieldKind::Decimal, .f = &CCv2600d::m_fQuietTime, .order = 5, .lo = 0, .hi = 100000},
    {.label = TechText::Cv::kSensitivity, .id = 321, .kind = FieldKind::List, .i = &CCv2600d::m_iSensitivity, .order = 9, .initial = -1, .list = ListSource::Sensitivity, .listMode = &CCv2600d::m_iSensitivityList},
    {.label = TechText::Cv::kAutoSens, .id = 523, .kind = FieldKind::Check, .i = &CCv2600d::m_bAutoSens, .order = 10},
    {.label = TechText::Cv::kEnableFinalE, .id = 1461, .kind = FieldKind::Check, .i = &CCv2600d::m_bEnableFinalE, .order = 12},
    {.label = TechText::Cv::kAuxSignalRecording, .id = 1062, .kind = FieldKind::Check, .i = &CCv2600d::m_bAuxSignalRecording, .order = 11},
    {.id = -1, .kind = FieldKind::Member, .i = &CCv2600d::m_iSensitivityList, .initial = 1},
};
const ParamTable<CCv2600d> kTable{820, TechText::Cv::kCaption, 229, 198, kRows};
}  // namespace

CCv2600d::CCv2600d() : CParamDialog(kTable.resourceId, kTable.caption, kTable.width, kTable.height) {
    // Called in the body because the member initialisers run after the base constructor and would
    // zero anything set earlier.
    Lay(*this, kTable);
}
