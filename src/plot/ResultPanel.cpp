// The result panel: the peaks of each shown segment, marked on the curve and listed beside it,
// or the technique's own result block. The window's repaints of unchanged data take the peaks
// found before (PanelSearchCache).
#include <algorithm>
#include <cmath>

#include "app/ActivityFlags.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "catalogue/DisplayFormNames.h"
#include "kernels/DataProc.h"
#include "kernels/MarkedPoints.h"
#include "plot/EcView.h"
#include "plot/PanelSearchCache.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTextColumn.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "datafile/DataRecord.h"
#include "results/Derive.h"
#include "results/PerArea.h"
#include "techniques/SweepPlan.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

void PanelPass::MarkerMapping() {
    dc.SetViewportOrg(view.m_nOriginX, view.m_nOriginY);
    dc.SetViewportExt(view.m_nExtentX, -view.m_nExtentY);
    dc.SetROP2(R2_NOT);
}

void PanelPass::TextMapping() {
    dc.SetViewportOrg(view.m_nFullOriginX, view.m_nFullOriginY);
    dc.SetViewportExt(view.m_nFullExtentX, -view.m_nFullExtentY);
    dc.SetTextColor(g_crResults);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    col.MeasureLine();
}

void PanelPass::CopyToWork(long a, long b) {
    if (x == proc.m_pX && y == proc.m_pY) return;  // the pass derived its own values there
    a = std::clamp(a, 0L, std::min(stored, proc.Length()));
    b = std::clamp(b, a, std::min(stored, proc.Length()));
    std::copy(x + a, x + b, proc.m_pX + a);
    std::copy(y + a, y + b, proc.m_pY + a);
    if (marked) BridgeMarkedPoints(proc.m_pY, a, b, *marked, N);
}

// The peak-search inputs from the data set's Peak Definition, polarity and interval, and the
// system's current polarity.
PeakSearchInputs PeakSearchInputsOf(const EcParamBlock& d) {
    PeakSearchInputs in;
    in.polarity = g_bCathodicPositive;
    in.technique = d.TechniqueId;
    in.shape = d.PeakShape;
    in.widthPolarity = Disp::PeakChoice2(d);
    in.minWidth = Disp::PeakSearchRange(d);  // search range or minimum half-peak width
    in.maxWidth = Disp::PeakMaxHalfWidth(d);
    in.minHeight = Disp::PeakThreshold(d);
    in.direction = d.InitPN;
    in.interval = d.SampleInterval;
    return in;
}

// The work object's search inputs and sensitivity from the data set (the Graphics plots that
// search data files use it too).
void SetPeakSearchInputs(CDataProc& proc, const EcParamBlock& d) {
    proc.m_search = PeakSearchInputsOf(d);
    proc.m_fPeakRef = d.Sensitivity;
}

namespace {

bool PanelAllowed(const CEcDoc& doc, const EcParamBlock& d) {
    const int id = d.TechniqueId;
    const int form = Disp::DisplayForm(d);
    switch (id) {
    case TechniqueId::Cv:
    case TechniqueId::Lsv: return !((Disp::AuxSignalRecording(d) || Disp::QcmFlag(d)) && Disp::DataChoice(d) >= 1);
    case TechniqueId::Psa: return form == PotentialForm::DtDE;
    case TechniqueId::SweepStep: return form % 2 == 0 && form < SweepStepForm::AllSweeps;
    case TechniqueId::ImpedancePotential:
        return form == FixedFreqForm::MottSchottkySeries || form == FixedFreqForm::MottSchottkyParallel;
    case TechniqueId::SurfaceInterrogation:
        if (form == SurfaceInterrogationForm::FirstRun)
            return DataSetOf(doc).m_setup.ScanDirection != 1;
        if (form == SurfaceInterrogationForm::SecondRun)
            return Disp::DataChoice(DataSetOf(doc).m_setup) != 1;
        return true;
    case TechniqueId::SecondHarmonicAcv: case TechniqueId::Impedance: case TechniqueId::Cp:
    case TechniqueId::ImpedanceTime: case TechniqueId::CpCurrentRamp: case TechniqueId::ProbeImage:
    case TechniqueId::ProbeApproach: case TechniqueId::ProbeScan: case TechniqueId::Ocpt:
    case TechniqueId::MultiStep: case TechniqueId::Qcm: case TechniqueId::SpecialStep:
    case TechniqueId::MultiCurrentStep: case TechniqueId::SurfacePatterning:
    case TechniqueId::CpSonic: case TechniqueId::ZProbe: case TechniqueId::CpChargeDischarge:
    case TechniqueId::AcAmperometry:
    case TechniqueId::Gitt: case TechniqueId::Pitt:
        return false;
    default: return true;
    }
}

bool ByTime(const EcParamBlock& d) {
    const int id = d.TechniqueId;
    return id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa || id == TechniqueId::Ddpa ||
           id == TechniqueId::Ipad || (id == TechniqueId::Tpa && d.IncrE == 0);
}

// The pass's peak positions moved from the sweep's potentials to the drawn times (both run
// linearly with the point index within a segment), the half-peak widths with them; heights,
// areas and half-peak potentials stay as found.
void PeaksOnTimes(PanelPass& p) {
    if (!p.times || p.end - p.first < 2) return;
    const long a = p.first, b = p.end - 1;
    const double e0 = p.x[a], de = double(p.x[b]) - e0;
    const double t0 = p.times[a], dt = double(p.times[b]) - t0;
    if (!(std::fabs(de) > 0) || !std::isfinite(dt / de)) return;
    const double slope = dt / de;
    auto put = [&](float& e) { e = float(t0 + (double(e) - e0) * slope); };
    CDataProc& q = p.proc;
    for (int k = 0; k < std::min(q.m_nPeaks, CDataProc::kMaxPeaks); ++k) {
        for (float* e : {&q.m_fPeakX[k], &q.m_fBaseStartX[k], &q.m_fBaseEndX[k], &q.m_fMarkTopX[k],
                         &q.m_fMarkFootX[k], &q.m_fWaveMarkX[k], &q.m_fWaveEndX[k]})
            put(*e);
        q.m_fHalfWidth[k] = float(std::fabs(double(q.m_fHalfWidth[k]) * slope));
    }
}

bool CvFitShown(const CEcDoc& doc) {
    const DocPlotState& plot = PlotStateOf(doc);
    return ShowsCvFitData(doc) && plot.m_bCvFitResult && plot.m_fCvFitError >= 0 &&
           plot.m_fCvFitError < 1e38f;
}

void PeakMarkers(PanelPass& p, int shape) {
    CEcView& v = p.view;
    const CDataProc& q = p.proc;
    if (shape < 0 || shape > 2) return;
    if (p.d.TechniqueId == TechniqueId::Cv &&
        !(Disp::FirstShownSegment(p.d) - Disp::LastShownSegment(p.d) < 2)) {
        return;
    }
    const bool fitting = PlotStateOf(p.doc).m_cvFitResults.fitting || Modes().Depth(Mode::CvFit) > 0;
    const bool fitShown = PlotStateOf(p.doc).m_bCvFitResult != 0 && ShowsCvFitData(p.doc);
    for (int k = 0; k < q.m_nPeaks && k < CDataProc::kMaxPeaks; ++k) {
        if (q.m_fPeakHeight[k] == 0) continue;
        v.DataToLogicalIfInside(q.m_fBaseStartX[k], q.m_fBaseStartY[k], 0);
        v.DataToLogicalIfInside(q.m_fBaseEndX[k], q.m_fBaseEndY[k], 1);
        v.m_ptLine[0][0] = v.m_ptLine[2][0];
        v.m_ptLine[0][1] = v.m_ptLine[2][1];
        if (shape == 2) {
            v.DataToLogicalIfInside(q.m_fMarkTopX[k], q.m_fMarkTopY[k], 0);
            v.DataToLogicalIfInside(q.m_fMarkFootX[k], q.m_fMarkFootY[k], 1);
            v.m_ptLine[1][0] = v.m_ptLine[2][0];
            v.m_ptLine[1][1] = v.m_ptLine[2][1];
            v.DataToLogicalIfInside(q.m_fWaveMarkX[k], q.m_fWaveMarkY[k], 0);
            v.DataToLogicalIfInside(q.m_fWaveEndX[k], q.m_fWaveEndY[k], 1);
            bool all = true;
            for (int j = 0; j < 3; ++j)
                all = all && v.m_ptLine[j][0].y != 0 && v.m_ptLine[j][1].y != 0;
            if (all)
                for (int j = 0; j < 3; ++j) p.col.DrawPair(j);
        } else {
            v.DataToLogicalIfInside(q.m_fMarkTopX[k], q.m_fMarkTopY[k], 0);
            v.DataToLogicalIfInside(q.m_fMarkFootX[k], q.m_fMarkFootY[k], 1);
            const bool all = v.m_ptLine[0][0].y != 0 && v.m_ptLine[0][1].y != 0 &&
                             v.m_ptLine[2][0].y != 0 && v.m_ptLine[2][1].y != 0;
            if (!fitting && !fitShown && all) {
                p.col.DrawPair(0);
                p.col.DrawPair(2);
            }
        }
    }
}

void PeakTexts(PanelPass& p, int shape) {
    CEcView& v = p.view;
    const CDataProc& q = p.proc;
    const EcParamBlock& d = p.d;
    const int id = d.TechniqueId;
    if (shape < 0 || shape > 2) return;
    // Peaks found in currents divided by the electrode area are per cm^2 as well; a sweep's
    // peaks carry the units of what its curve holds, as the listing gives them.
    const bool sweep = id == TechniqueId::Cv || id == TechniqueId::Lsv;
    const PeakUnits sweepUnits = SweepPeakUnitsOf(ChainOf(d), p.area.SignalPerArea());
    const std::string heightUnit = sweep ? sweepUnits.height : p.area.SignalUnit("A");
    for (int k = 0; k < q.m_nPeaks && k < CDataProc::kMaxPeaks; ++k) {
        if (shape == 2) {
            v.m_fPeakPos = q.m_fPeakX[k];
            v.m_fPeakCurrent = q.m_fPeakHeight[k];
            if (v.m_fPeakCurrent == 0) continue;
            if (p.col.Full(2.5f)) return;
            if (g_bReportPeakPotential)
                p.col.Note(Format(p.times ? ViewTexts::kSweepWaveTime : ViewTexts::kWavePotential,
                                  double(v.m_fPeakPos)));
            if (g_bReportPeakCurrent) {
                const std::string num = v.FormatExponent(v.m_fPeakCurrent, 3);
                p.col.Note(Format(ViewTexts::kWaveHeight, num.c_str(), heightUnit.c_str()));
            }
            if (g_bReportPeakPotential || g_bReportPeakCurrent) v.m_fLineIndex += 0.5f;
            continue;
        }
        v.m_fPeakPos = q.m_fPeakX[k];
        v.m_fPeakHalfPos = q.m_fHalfX[k];
        v.m_fPeakHalfWidth = q.m_fHalfWidth[k];
        v.m_fPeakCurrent = q.m_fPeakHeight[k];
        v.m_fPeakArea = q.m_fPeakArea[k];
        if (v.m_fPeakCurrent == 0) continue;
        if (p.col.Full(3.5f)) return;
        const bool timed = ByTime(d);
        const bool time = timed || p.times;
        if (g_bReportPeakPotential)
            p.col.Note(Format(p.times ? ViewTexts::kSweepPeakTime
                              : timed ? ViewTexts::kPeakTime
                                      : ViewTexts::kPeakPotential,
                              double(v.m_fPeakPos)));
        if (g_bReportHalfPeakPotential) {
            if (!timed) p.col.Note(Format(ViewTexts::kHalfPotential, double(v.m_fPeakHalfPos)));
            if (shape == 0)
                p.col.Note(Format(time ? ViewTexts::kHalfWidthTime : ViewTexts::kHalfWidth,
                                  double(v.m_fPeakHalfWidth)));
        }
        if (g_bReportPeakCurrent) {
            const std::string num = v.FormatExponent(v.m_fPeakCurrent, 3);
            const char* fmt = ViewTexts::kPeakHeight;
            if (id == TechniqueId::Psa) fmt = ViewTexts::kPeakCurrentPsa;
            if (id == TechniqueId::Acv) {
                const int form = Disp::DisplayForm(d);
                fmt = form == AcvForm::Phase         ? ViewTexts::kDeltaPhase
                      : form == AcvForm::Capacitance ? ViewTexts::kDeltaCap
                      : form == AcvForm::Resistance  ? ViewTexts::kDeltaR
                                                     : ViewTexts::kPeakCurrent;
            }
            p.col.Note(Format(fmt, num.c_str(), heightUnit.c_str()));
        }
        if (g_bReportPeakArea) {
            float value = v.m_fPeakArea;
            const char* unit = "VA";
            bool write = true;
            if (id == TechniqueId::Cv || id == TechniqueId::Lsv ||
                (id == TechniqueId::Tpa && d.IncrE == 0)) {
                value = v.m_fPeakArea / d.ScanRate;
                unit = "C";
            } else if (id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa ||
                       id == TechniqueId::Ddpa || id == TechniqueId::MultiStep ||
                       id == TechniqueId::Ipad) {
                unit = "C";
            } else if (id == TechniqueId::Psa) {
                unit = "s";
            } else if (id == TechniqueId::Acv && Disp::DisplayForm(d) != AcvForm::AbsoluteCurrent &&
                       Disp::DisplayForm(d) != AcvForm::PhaseSelective) {
                write = false;
            }
            if (!write) continue;  // this peak ends without an area line and without a gap
            const std::string num = v.FormatExponent(value, 3);
            const std::string areaUnit = sweep ? sweepUnits.area : p.area.SignalUnit(unit);
            p.col.Note(Format(shape == 0 ? ViewTexts::kPeakArea : ViewTexts::kPeakAreaDiffusive,
                              num.c_str(), areaUnit.c_str()));
        }
        if (g_bReportPeakPotential || g_bReportPeakCurrent || g_bReportPeakArea)
            v.m_fLineIndex += 0.5f;
    }
}

// The set-up of one pass (segment, square-wave pass, polarity): the stretch it analyses and
// how its search runs.
void PassSetup(PanelPass& p, const DataRecord* record) {
    const EcParamBlock& d = p.d;
    CDataProc& q = p.proc;
    const int id = d.TechniqueId;
    ShownStretch shown{Disp::FirstShownPoint(d), Disp::ShownEnd(d)};
    if (TechniqueSets::kSelectedSegments.Has(id)) {
        // The segment's stretch as the record rules select it from the drawn set.
        const long n = std::clamp<long>(d.PointCount, 0, p.stored);
        const int plotMode = record ? record->m_nPlotMode : PlotStateOf(p.doc).m_nDisplayMode;
        shown = Derive::SegmentStretch(d, d, n, plotMode, true, p.segment, p.segment);
        q.m_search.direction = p.segment % 2 != 0 ? d.InitPN : 1 - d.InitPN;
    } else {
        switch (id) {
        case TechniqueId::Swv: {
            const long n = p.N;
            shown = {p.pass * n, (p.pass + 1) * n};
            const int form = Disp::DisplayForm(d);
            auto shape1 = [&] { q.m_search.shape = 1; };
            if (form == SwvForm::Reverse) q.m_search.direction = 1 - d.InitPN;
            if (form == SwvForm::ForwardAndReverse) {
                if (p.pass == 0) shape1();
                if (p.pass == 1) shape1(), q.m_search.direction = 1 - d.InitPN;
            }
            if (form == SwvForm::ForwardReverseAndDifference ||
                form == SwvForm::ForwardReverseAndSum) {
                if (p.pass == 1) shape1();
                if (p.pass == 2) shape1(), q.m_search.direction = 1 - d.InitPN;
            }
            break;
        }
        case TechniqueId::Acv:
        case TechniqueId::SecondHarmonicAcv:
            if (Disp::DisplayForm(d) == AcvForm::AbsoluteCurrent) q.m_search.direction = 0;
            break;
        case TechniqueId::Psa:
            q.m_search.direction = 0;
            break;
        case TechniqueId::SweepStep:
        case TechniqueId::SurfaceInterrogation: {
            const EcParamBlock& s = DataSetOf(p.doc).m_setup;
            if (id == TechniqueId::SurfaceInterrogation &&
                !((Disp::DisplayForm(d) == SurfaceInterrogationForm::FirstRun &&
                   s.ScanDirection == 0) ||
                  (Disp::DisplayForm(d) == SurfaceInterrogationForm::SecondRun &&
                   Disp::DataChoice(s) == 0)))
                break;
            const long f = std::clamp<long>(shown.first, 0, p.stored);
            const long l = std::clamp<long>(shown.end - 1, 0, p.stored);
            if (p.stored > 0) q.m_search.direction = p.x[f] < p.x[l] ? 1.0f : 0.0f;
            break;
        }
        default: break;
        }
    }
    // The shown range is kept in 32 bits, as the data set keeps it.
    p.first = std::clamp<long>(int32_t(shown.first), 0, std::min(p.stored, q.Length()));
    p.end = std::clamp<long>(int32_t(shown.end), p.first, std::min(p.stored, q.Length()));
}

void SwvHeader(PanelPass& p) {
    const int form = Disp::DisplayForm(p.d);
    int h = -1;
    if (form >= SwvForm::Difference && form <= SwvForm::Reverse) h = form;
    if (form == SwvForm::ForwardAndReverse)
        h = p.pass == 0 ? SwvForm::Forward : SwvForm::Reverse;
    if (form == SwvForm::ForwardReverseAndDifference)
        h = p.pass == 0 ? SwvForm::Difference : p.pass == 1 ? SwvForm::Forward : SwvForm::Reverse;
    if (form == SwvForm::ForwardReverseAndSum)
        h = p.pass == 0 ? SwvForm::Sum : p.pass == 1 ? SwvForm::Forward : SwvForm::Reverse;
    if (h >= 0) p.col.Note(ViewTexts::kSwvHeaders[h]);
}

}  // namespace

void CEcView::DrawResultPanel(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const DocDataSet& dataSet = DataSetOf(doc);
    const DataRecord* record = m_pPrintRecord;
    const DrawnData data = DrawnDataOf(doc, record);
    // Chronoamperometry and chronocoulometry are analysed in their Cottrell or Anson form,
    // which the panel derives into its work arrays with a parameter set of its own.
    const int drawnId = data.set->TechniqueId;
    const bool stepForm = drawnId == TechniqueId::Ca || drawnId == TechniqueId::Cc;
    EcParamBlock stepSet = *data.set;
    const EcParamBlock& d = stepForm ? stepSet : *data.set;
    const long N = d.PointCount;
    if (N < 5 || Disp::ScanReversed(d) || d.ProcDerivative1 || d.ProcDerivative2 || d.ProcDerivative3 ||
        d.ProcDerivative4 || d.ProcDerivative5)
        return;
    if (!PanelAllowed(doc, d)) return;
    if (data.stored <= 0) return;
    // A Cottrell or Anson line is fitted to the document's stored values, derived again for
    // it: a derivative, integral or semi-integral that the display holds without storing it
    // has no line there, and the derivation would put the stored values in its place.
    if (!record && (d.TechniqueId == TechniqueId::Ca || d.TechniqueId == TechniqueId::Cc) &&
        ChainOf(d) != ChainOf(dataSet.m_setup))
        return;

    ResultTools tools(*this, dc);
    // The work arrays as long as the drawn ones, taken cleared from the system: the passes
    // copy in and search only the shown stretches, so the rest is never touched (clearing
    // them whole at every paint took seconds at the largest data length).
    const DocArray workX = AllocateClearedArray(size_t(data.stored));
    const DocArray workY = AllocateClearedArray(size_t(data.stored));
    if (!workX || !workY) return;  // no memory for the work arrays
    CDataProc proc(workX.get(), workY.get(), data.stored);
    if (proc.Length() < data.stored) return;
    const float* acqY = record ? record->RawY() : dataSet.AcqY();
    const long acqStored = record ? record->Stored()
                                  : (dataSet.AcqY() ? long(dataSet.m_nCapacity) : 0);
    PanelPass p{*this,  dc,       doc,       d,    data.x, data.y, data.stored,
                acqY,   acqStored, proc, TextColumn(*this, dc)};
    p.N = N;
    p.printing = record != nullptr || PlotStateOf(doc).m_bBatchPrint;
    p.area = data.area;
    // The readings the run marked are left out of every result worked out here.
    const std::string& note = record ? record->m_file.m_strNote : dataSet.m_strDataNote;
    const std::vector<long> marked = NoteMarks::BadPoints(note);
    if (!marked.empty()) p.marked = &marked;
    if (stepForm) StepForm(p, stepSet);

    const int id = d.TechniqueId;
    const bool segments = TechniqueSets::kSelectedSegments.Has(id);
    const int firstSegment = Disp::FirstShownSegment(d);
    // A last shown segment below the first counts as the first: one segment.
    const int lastSegment =
        Disp::LastShownSegment(d) < firstSegment ? firstSegment : Disp::LastShownSegment(d);
    p.segment = segments ? firstSegment : 0;
    SetPeakSearchInputs(proc, d);

    if (id == TechniqueId::Tafel) {
        CorrosionBlock(p);
        return;
    }
    if (id == TechniqueId::Noise) {
        NoiseBlock(p);
        return;
    }

    const int passes = id == TechniqueId::Swv
                           ? (Disp::DisplayForm(d) == SwvForm::ForwardAndReverse ? 2
                              : (Disp::DisplayForm(d) == SwvForm::ForwardReverseAndDifference ||
                                 Disp::DisplayForm(d) == SwvForm::ForwardReverseAndSum)
                                  ? 3
                                  : 1)
                           : 1;
    // The window's own paints keep their searches, those of the data a technique chosen anew
    // left shown among them (drawn as a record, re-searched at every paint they copied the
    // whole record into the work arrays); printing searches afresh.
    const bool keep = !m_bPrinting && !PlotStateOf(doc).m_bBatchPrint;
    if (keep && !m_panelSearches) m_panelSearches = std::make_unique<PanelSearchCache>();
    // A printed further file is searched as its own choice says.
    const int choice = Disp::DataChoice(record ? d : dataSet.m_setup);
    const bool lsvBlock = id == TechniqueId::Lsv && choice >= 1 && choice <= 3;
    // A sweep drawn against time keeps the results of its potentials: a search on the times
    // would take its ranges in seconds for volts and its areas over time for charge.
    if (data.potentials && !lsvBlock) p.times = p.x, p.x = data.potentials;
    size_t passIndex = 0;
    for (;; ++passIndex) {
        PassSetup(p, record);
        const int shape = proc.m_search.shape;
        const int first = int(p.first), end = int(p.end);
        const bool search = !(id == TechniqueId::Ca || id == TechniqueId::Cc ||
                              id == TechniqueId::Be || id == TechniqueId::ImpedancePotential ||
                              id == TechniqueId::Qcm);
        const bool byWidth = id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa ||
                             id == TechniqueId::Ddpa || id == TechniqueId::Ipad ||
                             (id == TechniqueId::Tpa && d.IncrE == 0);
        // Only a pass that does nothing with the work arrays but search them takes a kept
        // search (the search reads its own stretch alone), and then copies nothing in.
        const bool cached = keep && search && !lsvBlock && !p.marked;
        PanelSearchKey key;
        if (cached)
            key = MakePanelSearchKey(proc, p.x, p.y, p.stored, dataSet.DataGeneration(), first,
                                     end, byWidth);
        const bool taken = cached && m_panelSearches->Take(passIndex, key, proc);
        // Such a pass searches the drawn points where they lie: on the largest data, copying
        // them in first took as long as the search.
        if (!taken && !cached) p.CopyToWork(p.first, p.end);

        // LSV analyses of the shown window.
        if (lsvBlock && LsvBlock(p, choice)) return;

        // Peak search.
        if (search && !taken) {
            if (cached) proc.FindPeaksIn(p.x, p.y, first, end, byWidth);
            else if (byWidth) proc.FindPeaksByWidth(first, end);
            else proc.FindPeaks(first, end);
            PanelSearchCache::CountSearch();
            if (cached) m_panelSearches->Keep(passIndex, key, proc);
        }
        if (search) PeaksOnTimes(p);

        // Markers.
        p.MarkerMapping();
        if (id == TechniqueId::ImpedancePotential) {
            MottSchottkyMarkers(p);
        } else if (id == TechniqueId::Ca || id == TechniqueId::Cc) {
            StepMarkers(p);
        } else if (id != TechniqueId::Be && m_bBaselineOption) {
            PeakMarkers(p, shape);
        }

        // Texts.
        p.TextMapping();
        if (m_bResultOption && !p.col.Full(3.5f)) {
            if (CvFitShown(doc)) {
                CvFitConstants(p);
            } else {
                // The listing heads the same segments: those with a peak value to show.
                const bool reports = g_bReportPeakPotential || g_bReportPeakCurrent ||
                                     (shape != 2 && (g_bReportHalfPeakPotential || g_bReportPeakArea));
                if (segments && NamesSegment(p.end - p.first, proc.m_fPeakHeight,
                                             std::min(proc.m_nPeaks, CDataProc::kMaxPeaks),
                                             reports))
                    p.col.Note(Format(ViewTexts::kSegmentHeader, p.segment));
                if (id == TechniqueId::Swv) SwvHeader(p);
                if (id == TechniqueId::Be) ChargeTexts(p);
                else if (id == TechniqueId::ImpedancePotential) MottSchottkyTexts(p);
                else if (id == TechniqueId::Ca || id == TechniqueId::Cc) StepTexts(p);
                else PeakTexts(p, shape);
            }
        }

        // Next segment or pass.
        if (segments) {
            // A CV holds far fewer segments than this; the bound keeps a damaged
            // selection from looping for long.
            if (p.segment >= lastSegment || p.segment - firstSegment >= 100000) break;
            ++p.segment;
        } else if (++p.pass >= passes) {
            break;
        }
    }
    if (keep) m_panelSearches->KeepOnly(passIndex + 1);
    if (p.marked && m_bResultOption && !p.col.Full(1.5f)) {
        p.TextMapping();
        const int named = int(marked.size()), count = NoteMarks::BadCount(note);
        p.col.Note(count > named ? Format(ViewTexts::kBadLeftOutOf, named, count)
                   : named == 1 ? std::string(ViewTexts::kBadLeftOutOne)
                                : Format(ViewTexts::kBadLeftOut, named));
    }
}
