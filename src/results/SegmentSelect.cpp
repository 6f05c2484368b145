// Sweep-segment selection: the shown range of a sweep data set from the chosen segments, the
// quantities of the "Data:" choices, and the range of whole steps of the step techniques.
#include <string>

#include "app/DocAnalysis.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocRunState.h"
#include "results/Derive.h"
#include "results/DocTarget.h"
#include "results/PerArea.h"
#include "results/RecordArrays.h"
#include "results/ResultTexts.h"
#include "techniques/SweepPlan.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "platform/FreshMemory.h"

DeriveTarget RecordTarget(const DocDataSet& set, const RecordArrays& record);
DeriveTarget DataSetTarget(DocDataSet& set);

namespace Derive {
namespace {

// Errors of the zero-current window: never inside a paint's drawing (PaintScope queues them)
// and once per failing inputs, not again at every derivation of the same data and choice.
void ReportOnce(const DeriveTarget& t, unsigned code, const ZeroWindowInputs& in) {
    if (!t.dataSet || !t.run || !t.messagesShown) return;
    DerivationMessages& shown = *t.messagesShown;
    const DerivationMessage message{in, code};
    if (std::find(shown.begin(), shown.end(), message) != shown.end()) return;
    if (shown.size() >= 64) shown.erase(shown.begin());
    shown.push_back(message);
    t.run->ShowError(code);
}

// A choice that asks for no window ends the silence for this data: choosing the window again
// is a new choice and shows its message again.
void ForgetMessages(const DeriveTarget& t) {
    if (!t.messagesShown) return;
    std::erase_if(*t.messagesShown,
                  [&](const DerivationMessage& m) { return m.inputs.data == t.identity; });
}

void CopyY(const DeriveTarget& t, long from, long to) {
    if (t.srcY == t.y) return;
    std::copy(t.srcY + from, t.srcY + to, t.y + from);
}

// Choice 0: the current over the range, as a density when the data set shows one. A record's
// currents were already brought to its shown units (OverlayConversion). The stored current
// itself is written only where the display holds something else: the frame has just made the
// display the stored values, and an opened file's arrays share their pages until one is
// written, which a copy over the same values would undo for no change.
void PlainCurrent(const DeriveTarget& t, long first, long end) {
    const long n = PointsOf(t);
    first = std::clamp(first, 0L, n);
    end = std::clamp(end, first, n);
    if (t.record) {
        CopyY(t, first, end);
        return;
    }
    const AreaShown area = AreaOf(t);
    if (area.PerArea()) ShowPerArea(t, first, end, area);
    else if (t.srcY != t.y && end > first)
        CopyValues(t.y + first, t.srcY + first, size_t(end - first) * sizeof(float));
}

float RoundToMillivolt(float e) {
    const double n = e >= 0 ? std::trunc(e / 0.001 + 0.5) : std::trunc(e / 0.001 - 0.5);
    return float(n * 0.001);
}

// What the window of the target is found from, with the segments chosen beside it.
ZeroWindowInputs ZeroWindowInputsOf(const DeriveTarget& t, int firstSegment, int lastSegment) {
    const EcParamBlock& s = *t.setup;
    return {t.identity,
            t.dataSet ? t.dataSet->DataGeneration() : 0,
            PointsOf(t),
            s.LowE,
            s.HighE,
            Disp::DataChoice(*t.docSetup),
            firstSegment,
            lastSegment};
}

// The window of +-15 mV around the potential of zero current, packed at the start of the
// arrays. Returns false (after its message) when the choice falls back to the plain current.
bool ZeroCurrentWindow(DeriveTarget& t, const ZeroWindowInputs& in) {
    const long n = in.points;
    const float* X = t.srcX;
    const float* Y = t.srcY;
    long found = -1;
    for (long i = 0; i + 1 < n; ++i) {
        if ((Y[i] >= 0 && Y[i + 1] <= 0) || (Y[i] <= 0 && Y[i + 1] >= 0)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        if (t.analysis) t.analysis->m_fZeroCurrentE = 0.0f;
        Disp::DataChoice(*t.data) = 0;
        ReportOnce(t, ResultTexts::kErrZeroCurrentNotFound, in);
        return false;
    }
    const long i = found;
    float e0 = std::fabs(Y[i + 1]) < std::fabs(Y[i]) ? X[i + 1] : X[i];
    e0 = RoundToMillivolt(e0);
    if (t.analysis) t.analysis->m_fZeroCurrentE = e0;
    const float lo = float(e0 - 0.015), hi = float(e0 + 0.015);
    if (hi > in.highE || lo < in.lowE || lo == hi) {
        Disp::DataChoice(*t.data) = 0;
        ReportOnce(t, ResultTexts::kErrInvalidPotentialWindow, in);
        return false;
    }
    long i1 = 0, i2 = 0;
    const bool negative = n > 2 && X[2] < X[1];
    for (long k = 0; k < n; ++k) {
        if (negative ? X[k] <= hi : X[k] >= lo) {
            i1 = k;
            break;
        }
    }
    for (long k = 0; k < n; ++k) {
        const float edge = negative ? lo : hi;
        if (X[k] == edge) {
            i2 = k;
            break;
        }
        if (negative ? X[k] < lo : X[k] > hi) {
            i2 = k - 1;
            break;
        }
    }
    // The window converts as the document shows; a record's currents were already brought
    // to its shown units (OverlayConversion).
    const AreaShown area = t.record ? AreaShown{} : ShownQuantityOf(*t.docSetup).area;
    long m = 0;
    for (long k = i1; k <= i2 && k < n; ++k, ++m) {
        const float xv = X[k], yv = Y[k];
        t.x[m] = xv;
        t.y[m] = area.Shown(yv);
    }
    if (!t.record) SetRange(t, *t.setup, 0, m);
    SetRange(t, *t.data, 0, m);
    t.data->PointCount = int32_t(m);
    return true;
}

}  // namespace

ShownStretch SegmentBounds(const EcParamBlock& s, const EcParamBlock& d, long n, int firstSegment,
                           int lastSegment) {
    const float si = std::fabs(s.SampleInterval);
    const int a = firstSegment < 1 ? 1 : firstSegment;
    const int b = lastSegment < a ? a : lastSegment;
    // The segments end where the listing ends them; one the values give no end for reaches
    // past every point.
    const SweepPlan plan = PlanSweep(s.InitE, s.HighE, s.LowE, s.InitPN, si);
    auto segmentEnd = [&](long g) {
        long e = 0;
        return SweepSegmentEnd(plan, g, e) ? e : n;
    };
    long first = a == 1 ? 0 : segmentEnd(a - 1);
    // The run's last segment holds every point after it (the listing lists them there too).
    long end = b >= LastPlannedSegment(Disp::Segments(s)) ? n : segmentEnd(b);
    if (end > n) end = n;
    if (Disp::ScanReversed(d)) first = 0, end = n;
    return {first, end};
}

ShownStretch SegmentStretch(const EcParamBlock& s, const EcParamBlock& d, long n, int plotMode,
                            bool record, int firstSegment, int lastSegment) {
    auto [first, end] = SegmentBounds(s, d, n, firstSegment, lastSegment);
    const int id = s.TechniqueId;
    const bool second = Disp::SecondChannel(s) != 0, aux = Disp::AuxSignalRecording(s) != 0;
    const bool qcm = Disp::QcmFlag(s) != 0;
    const int choice = Disp::DataChoice(d);
    if (TechniqueSets::kSelectedSegments.Has(id) && second) {
        if (choice == 1) first += n, end += n;
        else if (choice == 2 && (plotMode == 1 || plotMode == 2)) first = 0, end += n;
    }
    if (id == TechniqueId::Lsv && second) {
        if (choice == 1) first += n, end += n;
        else if (choice == 2) first = 0, end += n;
    }
    if ((id == TechniqueId::Cv || id == TechniqueId::Lsv) && aux && choice == 1) first += n, end += n;
    if ((id == TechniqueId::Cv || id == TechniqueId::Lsv) && qcm) {
        if (choice == 1 && !record) first = 0, end = n;
        if (choice == 2 || choice == 3) first += n, end += n;
        if (choice == 9 && record) first = 0, end = n;
    }
    return {first, end};
}

void SelectSegments(DeriveTarget& t, int firstSegment, int lastSegment) {
    const EcParamBlock& s = *t.setup;
    EcParamBlock& d = *t.data;
    const long n = PointsOf(t);
    const int id = s.TechniqueId;
    const bool second = Disp::SecondChannel(s) != 0, aux = Disp::AuxSignalRecording(s) != 0;
    const bool qcm = Disp::QcmFlag(s) != 0;
    const int choice = Disp::DataChoice(d);
    auto finish = [&](long f, long e) { SetRange(t, *t.setup, f, e); };

    if (id == TechniqueId::Lsv && !second && !aux && !qcm) {
        const auto [first, end] = SegmentBounds(s, d, n, firstSegment, lastSegment);
        const int a = firstSegment < 1 ? 1 : firstSegment;
        const int b = lastSegment < a ? a : lastSegment;
        if (choice != 1) ForgetMessages(t);
        const long f = std::clamp(first, 0L, n), e = std::clamp(end, std::clamp(first, 0L, n), n);
        switch (choice) {
        case 1:
            if (ZeroCurrentWindow(t, ZeroWindowInputsOf(t, a, b))) return;
            PlainCurrent(t, f, e);
            break;
        case 0: case 2:
            PlainCurrent(t, f, e);
            break;
        case 3: {
            const AreaShown area = t.record ? AreaShown{} : AreaOf(t);
            for (long i = f; i < e; ++i) {
                const float power = t.srcY[i] * t.srcX[i];
                t.y[i] = area.Shown(power);
            }
            Disp::DisplayForm(d) = LsvForm::Power;
            break;
        }
        case 4: {
            const AreaShown area = t.record ? AreaShown{} : AreaOf(t);
            for (long i = f; i < e; ++i) {
                const float e0 = t.srcX[i];
                const float cur = area.Shown(t.srcY[i]);
                float v = std::fabs(cur);
                if (v == 0.0f) v = 1e-15f;
                t.x[i] = std::log10(v);
                t.y[i] = e0;
            }
            if (!t.record) Disp::DisplayForm(d) = LsvForm::EAgainstLogCurrent;
            break;
        }
        default:
            break;
        }
        finish(first, end);
        return;
    }

    // The stretch first, from the plot mode the derivation found; then the values the choice
    // shows there.
    const ShownStretch shown =
        SegmentStretch(s, d, n, t.plotMode ? *t.plotMode : -1, t.record, firstSegment, lastSegment);
    if ((id == TechniqueId::Cv || id == TechniqueId::Lsv) && aux && choice == 2) PlotModeTwoQuantities(t);
    if ((id == TechniqueId::Cv || id == TechniqueId::Lsv) && qcm) {
        const float f = Disp::QcmMassFactor(Disp::QcmF0(s));
        const long upper = Within(t, n, n);  // second-signal points that are stored
        auto charge = [&] {
            float q = 0.0f;
            const float si0 = s.SampleInterval, rate = s.ScanRate;
            for (long k = 0; k < n; ++k) {
                q += t.srcY[k] * si0 / rate;
                t.y[k] = q;
            }
        };
        auto mass = [&] {
            for (long i = 0; i < upper; ++i) t.y[n + i] = t.srcY[n + i] * f;
        };
        switch (choice) {
        case 1: charge(); break;
        case 3: mass(); break;
        case 4: PlotModeTwoQuantities(t); break;
        case 5: charge(); PlotModeTwoQuantities(t); break;
        case 6: mass(); PlotModeTwoQuantities(t); break;
        case 7: charge(); mass(); PlotModeTwoQuantities(t); break;
        case 8:
            if (t.third) std::copy(t.third, t.third + n, t.y);
            break;
        case 9:
            for (long i = 0; i < upper; ++i) {
                t.y[i] = t.srcY[n + i];
                if (t.third) t.y[n + i] = t.third[i];
            }
            PlotModeTwoQuantities(t);
            break;
        default: break;
        }
    }
    finish(shown.first, shown.end);
}

}  // namespace Derive

// ---- the document's operations ------------------------------------------------------------

void DocDataSet::SelectSegmentRange(int firstSegment, int lastSegment) {
    DeriveTarget t = DocumentTarget(*this);
    Derive::SelectSegments(t, firstSegment, lastSegment);
}

void DocDataSet::SelectRecordSegmentRange(int firstSegment, int lastSegment) {
    DeriveTarget t = DataSetTarget(*this);
    Derive::SelectSegments(t, firstSegment, lastSegment);
}

void Derive::SelectRecordSegments(DocDataSet& set, const RecordArrays& record, int firstSegment,
                                  int lastSegment) {
    DeriveTarget t = RecordTarget(set, record);
    t.messagesShown = &set.m_derivationMessagesShown;
    Derive::SelectSegments(t, firstSegment, lastSegment);
}

void DocDataSet::SelectStepSegmentRange(int firstStep, int lastStep) {
    const long n = std::clamp<long>(m_setup.PointCount, 0, std::max(m_nCapacity, 0));
    const long pps = Disp::PointsPerStep(m_setup);
    long first, end;
    if (pps < 1) {  // no step structure: one step over every point
        first = firstStep <= 1 ? 0 : n;
        end = n;
    } else {
        first = (long(firstStep) - 1) * pps;
        end = long(lastStep) * pps;
    }
    if (first > n) first = n;
    if (end > n) end = n;
    first = std::max(first, 0L);
    end = std::max(end, first);
    Disp::FirstShownPoint(NextRunParams(SetupWriter::Derivation)) = int32_t(first);
    Disp::ShownEnd(NextRunParams(SetupWriter::Derivation)) = int32_t(end);
}
