// The document's display derivation: the frame, the dispatch on the technique id, and the
// sweep, Tafel and plain branches.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/DocDataSet.h"
#include "app/DisplayFields.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "platform/FreshMemory.h"
#include "results/SweepTime.h"
#include "results/Derive.h"
#include "results/DocTarget.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace Derive {

long TruncIndex(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kFar = 4.0e18;
    return long(std::trunc(std::clamp(v, -kFar, kFar)));
}

void CopyStoredY(const DeriveTarget& t, long from, long to) {
    from = std::clamp(from, 0L, t.stored);
    to = std::clamp(to, from, t.stored);
    if (t.srcY != t.y) std::copy(t.srcY + from, t.srcY + to, t.y + from);
}

AreaShown AreaOf(const DeriveTarget& t) {
    const bool overlay = t.record && t.plotMode && *t.plotMode == 1 && t.docSetup;
    if (!overlay) return ShownQuantityOf(*t.data, CurvePlace{}).area;
    CurvePlace place = OverlayOn(*t.docSetup);
    if (t.applyToOverlay >= 0) place.applyToOverlay = t.applyToOverlay != 0;
    return ShownQuantityOf(*t.data, place).area;
}

void ShowPerArea(const DeriveTarget& t, long from, long to, const AreaShown& area) {
    if (!area.PerArea()) {
        CopyStoredY(t, from, to);
        return;
    }
    from = std::clamp(from, 0L, t.stored);
    to = std::clamp(to, from, t.stored);
    for (long i = from; i < to; ++i) t.y[i] = area.Shown(t.srcY[i]);
}

void PlotModeTwoQuantities(const DeriveTarget& t) {
    if (t.plotMode) *t.plotMode = 3;
}

void DeriveTechnique(DeriveTarget& t) {
    if (TechniqueSets::kStoredSegmentCount.Has(t.setup->TechniqueId)) {
        DeriveSweep(t);
        return;
    }
    switch (t.setup->TechniqueId) {
    case TechniqueId::Tafel: DeriveTafel(t); return;
    case TechniqueId::Ca: DeriveChronoamperometry(t); return;
    case TechniqueId::Cc: DeriveChronocoulometry(t); return;
    case TechniqueId::Be: DeriveBulkElectrolysis(t); return;
    case TechniqueId::Ocpt: DeriveOpenCircuit(t); return;
    case TechniqueId::Impedance: DeriveAcImpedance(t); return;
    case TechniqueId::ImpedanceTime: case TechniqueId::ImpedancePotential:
        DeriveFixedFrequencyImpedance(t); return;
    default:
        if (!DeriveOtherTechnique(t)) DerivePlain(t);
        return;
    }
}

void DeriveSweep(DeriveTarget& t) {
    const long n = PointsOf(t);
    EcParamBlock& d = *t.data;
    const bool second = Disp::SecondChannel(d) != 0;
    // A CV's fitted current, stored after the measured one, is shown in the same units.
    const bool fitted = !second && d.TechniqueId == TechniqueId::Cv &&
                        (Disp::FittedData(*t.setup) || Disp::FittedData(d));
    if (t.record) {
        if (Disp::ScanReversed(d)) return;  // shown as loaded, every point
        const int id = d.TechniqueId;
        OverlayConversion(t, 0, n);
        // A negative id (a damaged file) converts its second channel as a sweep does.
        if ((second && (id < 0 || TechniqueSets::kStoredSegmentCount.Has(id))) || fitted)
            OverlayConversion(t, n, 2 * n);
        SelectSegments(t, Disp::FirstShownSegment(d), Disp::LastShownSegment(d));
        return;
    }
    const AreaShown area = AreaOf(t);
    if (area.PerArea()) {
        ShowPerArea(t, 0, n, area);
        if (second || fitted) ShowPerArea(t, n, 2 * n, area);
    } else if (fitted) {
        // The frame does not copy the fitted curve, which may still hold the values an earlier
        // derivation divided.
        CopyStoredY(t, n, 2 * n);
    }
    SelectSegments(t, Disp::FirstShownSegment(d), Disp::LastShownSegment(d));
    SetShown(t, Disp::FirstShownPoint(*t.setup), Disp::ShownEnd(*t.setup));
}

void DeriveTafel(DeriveTarget& t) {
    const long n = PointsOf(t);
    EcParamBlock& d = *t.data;
    if (t.record) {
        OverlayConversion(t, 0, n);
    } else if (const AreaShown area = AreaOf(t); area.PerArea()) {
        for (long i = 0; i < n; ++i) t.y[i] = area.Shown(t.y[i]);
    }
    SelectSegments(t, Disp::FirstShownSegment(d), Disp::LastShownSegment(d));
    if (!t.record) SetShown(t, Disp::FirstShownPoint(*t.setup), Disp::ShownEnd(*t.setup));
    const int form = Disp::DisplayForm(d);
    if (form != TafelForm::LogCurrentAgainstE && form != TafelForm::EAgainstLogCurrent) return;
    for (long i = 0; i < n; ++i) {
        float v = std::fabs(t.y[i]);
        if (v == 0.0f) v = 1e-15f;
        const float logI = std::log10(v);
        if (form == TafelForm::LogCurrentAgainstE) {
            t.y[i] = logI;
        } else {
            t.y[i] = t.x[i];
            t.x[i] = logI;
        }
    }
}

void DerivePlain(DeriveTarget& t) {
    const long n = PointsOf(t);
    EcParamBlock& d = *t.data;
    long first = 0, end = n;
    if (Disp::SecondChannel(d)) {
        if (Disp::DataChoice(d) == 1) first = n, end = 2 * n;
        else if (Disp::DataChoice(d) == 2) first = 0, end = 2 * n;
    }
    SetShown(t, first, end);
    if (const AreaShown area = AreaOf(t); area.PerArea())
        ShowPerArea(t, Disp::FirstShownPoint(d), Disp::ShownEnd(d), area);
}

}  // namespace Derive

// ---- the document side --------------------------------------------------------------------

// The parts the derivation writes besides the data set.
void BindDerivationParts(DeriveTarget& t, DocDataSet& set) {
    t.plotMode = set.m_derivation.plot ? &set.m_derivation.plot->m_nDisplayMode : nullptr;
    t.dataSet = &set;
    t.messagesShown = &set.m_derivationMessagesShown;
    t.run = set.m_derivation.run;
    t.analysis = set.m_derivation.analysis;
}

DeriveTarget DocumentTarget(DocDataSet& set) {
    DeriveTarget t;
    t.setup = &set.NextRunParams(SetupWriter::Derivation);
    t.data = &set.DataSetParams(DataSetWriter::Derivation);
    t.docSetup = &set.m_setup;
    t.srcX = set.AcqX();
    t.srcY = set.AcqY();
    t.x = set.m_pDataX.get();
    t.y = set.m_pDataY.get();
    t.third = set.m_pAuxX.get();
    const bool arrays = t.srcX && t.srcY && t.x && t.y && t.third;
    t.stored = arrays ? std::max(set.m_nCapacity, 0) : 0;
    BindDerivationParts(t, set);
    return t;
}

namespace {
// The display settings the derivation carries from the setup set into the data set.
void CopyDisplaySettings(const EcParamBlock& s, EcParamBlock& d) {
    d.TechniqueId = s.TechniqueId;
    Disp::DisplayForm(d) = Disp::DisplayForm(s);
    Disp::XLongDivisions(d) = Disp::XLongDivisions(s);
    Disp::XShortTicks(d) = Disp::XShortTicks(s);
    Disp::YLongDivisions(d) = Disp::YLongDivisions(s);
    Disp::YShortTicks(d) = Disp::YShortTicks(s);
    Disp::ProbeImageQuantity(d) = Disp::ProbeImageQuantity(s);
    Disp::ProbeImpedanceQuantity(d) = Disp::ProbeImpedanceQuantity(s);
    Disp::DataChoice(d) = Disp::DataChoice(s);
    d.PeakShape = s.PeakShape;
    Disp::PeakChoice2(d) = Disp::PeakChoice2(s);
    Disp::PeakSearchRange(d) = Disp::PeakSearchRange(s);
    Disp::PeakMaxHalfWidth(d) = Disp::PeakMaxHalfWidth(s);
    Disp::PeakThreshold(d) = Disp::PeakThreshold(s);
    Disp::Intensity(d) = Disp::Intensity(s);
    CopyPerAreaSetting(s, d);
    Disp::DepositionCharge(d) = Disp::DepositionCharge(s);
    d.Phase = s.Phase;
    Disp::FirstShownSegment(d) = Disp::FirstShownSegment(s);
    Disp::LastShownSegment(d) = Disp::LastShownSegment(s);
    d.PointCount = s.PointCount;
    Disp::SecondPartPointCount(d) = Disp::SecondPartPointCount(s);
    d.SecondSetPointCount = s.SecondSetPointCount;
    d.ThirdSetPointCount = s.ThirdSetPointCount;
    Disp::PointsPerStep(d) = Disp::PointsPerStep(s);
    // The display is derived from the stored values: it shows what their history made, and a
    // spectrum only while the setup set still shows it as it stands.
    CopyProcessingHistory(s, d);
    Disp::SpectrumDisplay(d) = Disp::SpectrumDisplay(s);
}

// Copies a page at a time and leaves a page alone that already holds the same bytes: the
// arrays of a file just opened share their pages until one is written, and stay shared. Where
// both arrays are known to read the same unwritten pages, neither is read: a compare would map
// each page a second time, and the resident count would take the values twice.
void CopyChanged(float* to, const float* from, size_t n) {
    constexpr size_t kPage = 1024;          // floats
    constexpr size_t kStretch = 256 * kPage;  // asked about at a time
    for (size_t at = 0; at < n; at += kStretch) {
        const size_t end = std::min(n, at + kStretch);
        if (SameUnwrittenViews(to + at, from + at, (end - at) * sizeof(float))) continue;
        for (size_t i = at; i < end; i += kPage) {
            const size_t bytes = std::min(kPage, end - i) * sizeof(float);
            if (std::memcmp(to + i, from + i, bytes) != 0) std::memcpy(to + i, from + i, bytes);
        }
    }
}

void CopyPoints(const DeriveTarget& t, long from, long to) {
    from = std::clamp(from, 0L, t.stored);
    to = std::clamp(to, from, t.stored);
    if (to > from) {
        CopyChanged(t.x + from, t.srcX + from, size_t(to - from));
        CopyChanged(t.y + from, t.srcY + from, size_t(to - from));
    }
}

// (Sample Interval / Scan Rate) * (k + 1) over [from, to), k counted from `from`.
void TimeAxis(const DeriveTarget& t, long from, long to) {
    const float rate = t.setup->ScanRate;
    if (!(rate > 0.0f)) return;  // no time axis from a zero or negative scan rate
    const float step = t.setup->SampleInterval / rate;
    from = std::clamp(from, 0L, t.stored);
    to = std::clamp(to, from, t.stored);
    for (long i = from; i < to; ++i) t.x[i] = step * float(i - from + 1);
}
}  // namespace

namespace {
// The data set's display from its acquisition arrays, as the target binds them.
void DeriveDisplay(DeriveTarget& t) {
    EcParamBlock& s = *t.setup;
    EcParamBlock& d = *t.data;
    CopyDisplaySettings(s, d);
    const long n = Derive::PointsOf(t);
    Derive::SetShown(t, 0, n);
    if (t.stored == 0) return;
    CopyPoints(t, 0, n);
    // A spectrum is shown as it stands: its X are frequencies, never times.
    if (Disp::SpectrumDisplay(s)) {
        Derive::SetShown(t, 0, Derive::SpectrumShownEnd(n));
        return;
    }
    const int id = s.TechniqueId;
    const bool sweepTime = Derive::SweepShownByTime(s);
    if (sweepTime) TimeAxis(t, 0, n);
    if (id != TechniqueId::Qcm &&
        (Disp::SecondChannel(d) || Disp::AuxSignalRecording(d) || Disp::QcmFlag(d))) {
        CopyPoints(t, n, 2 * n);
        // The second signal's time axis only where the first signal has one too.
        if (sweepTime) TimeAxis(t, n, 2 * n);
    }
    if (id == TechniqueId::Lvdt || id == TechniqueId::ZProbe) CopyPoints(t, n, 2 * n);
    Derive::DeriveTechnique(t);
}
}  // namespace

bool Derive::SweepTimeCanBeShown(const EcParamBlock& setup) {
    const int id = setup.TechniqueId;
    return (id == TechniqueId::Cv || id == TechniqueId::Lsv) && !Disp::SpectrumDisplay(setup) &&
           setup.ScanRate > 0.0f;
}

bool Derive::SweepShownByTime(const EcParamBlock& setup) {
    return GraphPrefs().cvTimeDisplay && SweepTimeCanBeShown(setup);
}

void DocDataSet::PrepareDisplayData() {
    DeriveTarget t = DocumentTarget(*this);
    DeriveDisplay(t);
}

void Derive::DisplayInto(const DocDataSet& set, EcParamBlock& setup, EcParamBlock& data, float* x,
                         float* y, long stored) {
    DeriveTarget t;
    t.setup = &setup;
    t.data = &data;
    t.docSetup = &setup;
    t.srcX = set.AcqX();
    t.srcY = set.AcqY();
    t.x = x;
    t.y = y;
    t.third = set.m_pAuxX.get();
    const bool arrays = t.srcX && t.srcY && t.x && t.y && t.third;
    t.stored = arrays ? std::clamp<long>(stored, 0, std::max(set.m_nCapacity, 0)) : 0;
    int plotMode = set.m_derivation.plot ? set.m_derivation.plot->m_nDisplayMode : 0;
    t.plotMode = &plotMode;
    t.dataSet = &set;
    t.run = set.m_derivation.run;
    t.identity = "display";
    DeriveDisplay(t);
}

void Derive::DisplayHeldData(DocDataSet& set) {
    EcParamBlock held = set.DataParams();
    DisplayInto(set, held, set.DataSetParams(DataSetWriter::Derivation), set.m_pDataX.get(),
                set.m_pDataY.get(), set.m_nCapacity);
}
