// File/Retrieve: the points of the last run, read back from the run log.
#include "datafile/RunLogRetrieve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "datafile/FileCommands.h"
#include "datafile/RunLogFile.h"
#include "platform/OwnFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/Param23F.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

// Rebuilds the last run from its log and loads it into the document. The tables tie numbered
// header values to parameter fields. OnFileRetrieve reads the log, with RunLogValuesWanted
// limiting how much, and ParseRunLog turns header and values into a RetrievedRun without touching
// the document. Only when that succeeds and the user agrees to replace unsaved data are the
// parameters, names and arrays copied over and shown by ShowRetrievedData.
struct IntSlot {
    int value;
    int32_t EcParamBlock::*field;
};
// The numbers are the header's 1-based ones, as RunLogHeader::Int takes them. Values 1 to 8 are
// missing here because ParseRunLog handles them itself: 1 is the version, 2 to 7 the date and
// time, 8 the technique.
const IntSlot kInts[] = {
    {9, &EcParamBlock::Polarographic},        {10, &EcParamBlock::DepositionEOn},
    {11, &EcParamBlock::PrecondOn},           {12, &EcParamBlock::AutoSensitivity},
    {14, &EcParamBlock::SecondElectrodeOn},   {15, &EcParamBlock::SecondCurrentOn},
    {17, &EcParamBlock::Electrode2Scan},      {18, &EcParamBlock::Electrode2DiffScan},
    {19, &EcParamBlock::SetupFlagA},          {20, &EcParamBlock::SetupFlagB},
    {21, Disp::Member::AuxSignalRecording},          {22, &EcParamBlock::FullCycle},
    {23, &EcParamBlock::FinalEOn},            {26, &EcParamBlock::InitEAtCenter},
    {27, &EcParamBlock::QuietEOn},            {38, &EcParamBlock::SensitivityIndex},
    {39, &EcParamBlock::Filter1},             {40, &EcParamBlock::Filter2},
    {41, &EcParamBlock::Filter3},             {42, &EcParamBlock::Filter4},
    {43, &EcParamBlock::Filter5},             {44, &EcParamBlock::PointCount},
    {45, &EcParamBlock::SensitivityIndex2},   {46, &EcParamBlock::CurrentSwitchingPolarity},
    {47, Disp::Member::PointsPerStep},        {48, Disp::Member::DataChoice},
    {49, &EcParamBlock::LongMove},            {50, &EcParamBlock::ControlMode},
    {51, Disp::Member::LoggedSetupWord},      {52, &EcParamBlock::ScanDirection},
    {54, &EcParamBlock::PointsPerDecade1},    {55, &EcParamBlock::PointsPerDecade0_1},
    {56, &EcParamBlock::PointsPerDecade0_01}, {57, &EcParamBlock::PointsPerDecade0_001},
    {62, &EcParamBlock::PointsPerDecade0_0001}, {63, &EcParamBlock::ImpMode},
};

using F = float EcParamBlock::*;
// Values 68 to 120 in order; null: logged but not part of a data set.
const F kReals68[] = {
    &EcParamBlock::InitE, &EcParamBlock::InitE2, &EcParamBlock::E2d, &EcParamBlock::FinalE,
    &EcParamBlock::HighE, &EcParamBlock::LowE, &EcParamBlock::ScanRate, &EcParamBlock::IncrE,
    &EcParamBlock::InitPN, Disp::Member::Segments, &EcParamBlock::SampleInterval,
    &EcParamBlock::SampleInterval2, &EcParamBlock::Sensitivity, &EcParamBlock::QuietTime,
    &EcParamBlock::PulseWidth, &EcParamBlock::SampleWidth, Disp::Member::RunDuration,
    &EcParamBlock::Period, &EcParamBlock::Amplitude, &EcParamBlock::Frequency,
    &EcParamBlock::Phase, &EcParamBlock::DepositionE, &EcParamBlock::DepositionTime,
    &EcParamBlock::LowFreq, &EcParamBlock::HighFreq, &EcParamBlock::FreqWord,
    &EcParamBlock::MeasTime, &EcParamBlock::Cycles1, &EcParamBlock::Cycles2,
    &EcParamBlock::Cycles3, &EcParamBlock::Cycles4, &EcParamBlock::Cycles5,
    Disp::Member::PositiveFeedbackR,  // the positive-feedback resistance, as after a run
    &EcParamBlock::RdeRate, Disp::Member::InitialCurrent, &EcParamBlock::EndCurrentRatio,
    &EcParamBlock::PrecondE1, &EcParamBlock::PrecondE2, &EcParamBlock::PrecondE3,
    &EcParamBlock::PrecondT1, &EcParamBlock::PrecondT2, &EcParamBlock::PrecondT3,
    &EcParamBlock::PreelectrolysisE, &EcParamBlock::PreelectrolysisTime,
    nullptr,  // accumulated charge of bulk electrolysis
    &EcParamBlock::SweepSegments2, Disp::Member::FinalCurrent, &EcParamBlock::StepE2,
    &EcParamBlock::Sensitivity2, &EcParamBlock::StepTime1, &EcParamBlock::StepTime2,
    &EcParamBlock::QuietE, &EcParamBlock::StepE1};
// 68 to 120 makes 53 values, and the loop in ParseRunLog counts on it. An entry's place is its
// number: Segments, the tenth, is value 77. A dropped entry would shift all those after it, which
// is why an unused value keeps its place as null.
static_assert(sizeof(kReals68) / sizeof(kReals68[0]) == 53);

struct RealSlot {
    int value;
    F field;
};
const RealSlot kReals[] = {
    {121, &EcParamBlock::StepE3},      {122, &EcParamBlock::StepE4},
    {123, &EcParamBlock::StepE5},      {124, &EcParamBlock::StepE6},
    {125, &EcParamBlock::StepTime3},   {126, &EcParamBlock::StepTime4},
    {127, &EcParamBlock::StepTime5},   {128, &EcParamBlock::StepTime6},
    {129, &EcParamBlock::PulseWidth2}, {130, &EcParamBlock::ProbeE},
    {131, &EcParamBlock::SubtE},       {132, &EcParamBlock::IncrDist},
    {133, &EcParamBlock::IncrTime},    {134, &EcParamBlock::XDistance},
    {135, &EcParamBlock::YDistance},   {136, &EcParamBlock::MaxIncr},
    {137, &EcParamBlock::ProbeWord1},
};
// Values 140 to 157 are six initial potentials, six final ones and six rates. The same index in
// the three tables means the same sweep: index 2 takes values 142, 148 and 154.
const F kSweepInit[6] = {&EcParamBlock::SweepInitE1, &EcParamBlock::SweepInitE2,
                         &EcParamBlock::SweepInitE3, &EcParamBlock::SweepInitE4,
                         &EcParamBlock::SweepInitE5, &EcParamBlock::SweepInitE6};
const F kSweepFinal[6] = {&EcParamBlock::SweepFinalE1, &EcParamBlock::SweepFinalE2,
                          &EcParamBlock::SweepFinalE3, &EcParamBlock::SweepFinalE4,
                          &EcParamBlock::SweepFinalE5, &EcParamBlock::SweepFinalE6};
const F kSweepRate[6] = {&EcParamBlock::SweepRate1, &EcParamBlock::SweepRate2,
                         &EcParamBlock::SweepRate3, &EcParamBlock::SweepRate4,
                         &EcParamBlock::SweepRate5, &EcParamBlock::SweepRate6};

// Tells whether a point record has three values instead of two. The answer depends on the
// auxiliary-signal flag, which is header value 21, so the header's integers must be in `s` before
// the call.
bool WidthThree(const EcParamBlock& s) {
    const int id = s.TechniqueId;
    if (id == TechniqueId::Be || id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
        id == TechniqueId::ImpedancePotential)
        return true;
    return (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca) &&
           Disp::AuxSignalRecording(s);
}

// The techniques whose log is folded into the arrays however long it is.
bool Averages(int id) { return id == TechniqueId::Be || id == TechniqueId::Ocpt; }

// Time-based techniques log every sample: groups of s records become one point (the mean of
// the second value, the last X; the last third value), and a full array halves, so any log
// fits the capacity in one pass.
void Averaged(const std::vector<float>& v, size_t records, int width, long capacity,
              RetrievedRun& out) {
    // With three values per record, Y holds two sections of L: the second value from index 0, the
    // third from index L. A capacity of 1000 then leaves 500 points.
    const long L = width == 3 ? capacity / 2 : capacity;  // points per section
    // Halving needs at least one pair to merge. out.n is still 0 here, which ParseRunLog reports
    // as NoPoints.
    if (L < 2) return;
    std::vector<float>& X = out.x;
    std::vector<float>& Y = out.y;
    // k is the next point to fill, s the records per point, c the records the current point still
    // lacks, n the points finished. With L = 4, the first four records fill the section and merge
    // into two points; s becomes 2, and records 5 and 6 make the third point.
    long k = 0, s = 1, c = 1, n = 0;
    double sum = 0;
    for (size_t r = 0; r < records; ++r) {
        const float* rec = &v[r * size_t(width)];
        sum += rec[1];
        // A last group with fewer than s records never gets past this line and is left out of the
        // result.
        if (--c > 0) continue;
        X[size_t(k)] = rec[0];
        Y[size_t(k)] = float(sum / double(s));
        if (width == 3) Y[size_t(L + k)] = rec[2];
        if (k == L - 1) {
            // Merging in place works because q rises and reads from 2q and 2q + 1, which are never
            // behind the index being written. The later X of each pair is kept, in line with the
            // last X of a group.
            for (long q = 0; q < L / 2; ++q) {
                X[size_t(q)] = X[size_t(2 * q + 1)];
                Y[size_t(q)] = (Y[size_t(2 * q)] + Y[size_t(2 * q + 1)]) / 2;
                if (width == 3) Y[size_t(L + q)] = Y[size_t(L + 2 * q + 1)];
            }
            // The ++k below moves this on to L / 2, the first free point after the merge.
            k = L / 2 - 1;
            s *= 2;
        }
        sum = 0;
        c = s;
        ++k;
        n = k;
    }
    out.n = int(n);
    if (width == 3) {
        // The third section follows the first: [n, 2n).
        for (long i = 0; i < n; ++i) {
            // During the loop the third values sat at L because n was not yet known. n is at most
            // L, so copying upwards never overwrites a value still to be moved. With L = 4 and n =
            // 3, indexes 4 to 6 move to 3 to 5. X is repeated so that both sections have their
            // own.
            Y[size_t(n + i)] = Y[size_t(L + i)];
            X[size_t(n + i)] = X[size_t(i)];
        }
    }
}

}  // namespace

// Takes a log already in memory. Below 676 bytes it returns 0 and leaves `out` as it was; 686
// bytes give two values and set `truncated` for the 2 bytes left over.
int RunLogFromBytes(const uint8_t* data, size_t size, RunLogContents* out) {
    if (size < size_t(RunLogHeader::kBytes)) return 0;
    *out = RunLogContents();
    std::memcpy(out->header.raw, data, RunLogHeader::kBytes);
    const size_t values = (size - RunLogHeader::kBytes) / 4;
    out->valuesInFile = values;
    out->values.resize(values);
    if (values) std::memcpy(out->values.data(), data + RunLogHeader::kBytes, values * 4);
    out->truncated = (size - RunLogHeader::kBytes) % 4 != 0;
    return 1;
}

// The limit that ReadRunLog asks for once it has the header. A 0 still lets ReadRunLog succeed
// with the header alone, so the caller can tell a wrong version or a refused technique from a
// missing log.
uint64_t RunLogValuesWanted(const RunLogHeader& h, long capacity, TechniqueGate gate) {
    if (h.Int(1) != RunLogHeader::kVersion) return 0;
    const int id = h.Int(8);
    if (gate && !gate(id)) return 0;
    // Time-based techniques fold every record into the arrays; the others keep the first
    // ones that fit, at most three values each.
    if (Averages(id)) return UINT64_MAX;
    // A capacity of 1000 asks for 3000 values. A longer log is still noticed, because valuesInFile
    // counts what the file holds and not what was read.
    return 3ull * uint64_t(std::max<long>(capacity, 0));
}

// Fills `out` from the log and changes nothing else. The header goes first, since the technique
// and its flags decide how wide a record is and how the points are stored. `out` may be partly
// filled when the status is not Ok.
RetrieveStatus ParseRunLog(const RunLogContents& log, const EcParamBlock& base, long capacity,
                           TechniqueGate gate, RetrievedRun& out) {
    const RunLogHeader& h = log.header;
    if (h.Int(1) != RunLogHeader::kVersion) return RetrieveStatus::NotThisVersion;
    const int id = h.Int(8);
    if (gate && !gate(id)) return RetrieveStatus::Gated;

    EcParamBlock& s = out.set;
    // Three layers, and the order matters: the base set, the defaults of the logged technique,
    // then the logged values. Defaults applied later could replace what the log says. `scratch`
    // and `words` only take the call's other results and are dropped.
    s = base;
    s.TechniqueId = id;
    EcParamBlock scratch{};
    TechniqueDocWords words;
    SetDefaultParameterSets(s, scratch, 0, words);
    int32_t* date[6] = {&s.DateTime1, &s.DateTime2, &s.DateTime3,
                        &s.DateTime4, &s.DateTime5, &s.DateTime6};
    for (int i = 0; i < 6; ++i) *date[i] = h.Int(2 + i);
    for (const IntSlot& slot : kInts) s.*slot.field = h.Int(slot.value);
    // The null entry skips value 112.
    for (int i = 0; i < 53; ++i)
        if (kReals68[i]) s.*kReals68[i] = h.Real(68 + i);
    for (const RealSlot& slot : kReals) s.*slot.field = h.Real(slot.value);
    for (int i = 0; i < 6; ++i) {
        s.*kSweepInit[i] = h.Real(140 + i);
        s.*kSweepFinal[i] = h.Real(146 + i);
        s.*kSweepRate[i] = h.Real(152 + i);
    }

    // The sweeps show every logged segment, as after the run.
    // The count comes from the file: a damaged value is held to a count an int can carry.
    if (TechniqueSets::kStoredSegmentCount.Has(id)) {
        // Converting a float outside int32_t's range is undefined in C++, hence the cap at 1e9. A
        // NaN, an infinity, zero or a negative count gives 0, and 3.7 gives 3.
        const float segments = Disp::Segments(s);
        Disp::LastShownSegment(s) = std::isfinite(segments) && segments > 0
                          ? int32_t(std::min(segments, 1.0e9f))
                          : 0;
    }

    CTechniqueName names;
    names.m_nTechnique = id;
    names.m_bPolarographic = s.Polarographic;
    names.m_bStripping = 0;
    names.LoadNames();
    out.shortName = names.m_strShortName;
    out.longName = names.m_strLongName;

    CParam23F snap;
    snap.TechniqueId = id;
    snap.Sensitivity = s.Sensitivity;
    snap.SensitivityIndex = h.Int(38);
    snap.SnapSensitivity();
    s.Sensitivity = snap.Sensitivity;
    s.SensitivityIndex = snap.SensitivityIndex;

    // Decided only now, when the flags from the header are in place.
    out.width = WidthThree(s) ? 3 : 2;
    // The records the file holds (a partial one is dropped) and those read of them.
    const uint64_t inFile = std::max<uint64_t>(log.valuesInFile, log.values.size());
    // Ten values at width 3 make three records, and the odd value is dropped. The count in the
    // file, not the count read, tells below whether the run was too long.
    const size_t records = size_t(std::min<uint64_t>(inFile / uint64_t(out.width), SIZE_MAX / 4));
    const size_t read = log.values.size() / size_t(out.width);
    const long cap = std::max<long>(capacity, 0);
    // The arrays get the full capacity, zero-filled. OnFileRetrieve copies them whole, so nothing
    // of the earlier data remains behind the last point.
    out.x.assign(size_t(cap), 0.0f);
    out.y.assign(size_t(cap), 0.0f);
    out.n = 0;
    out.overCapacity = false;
    if (Averages(id)) {
        Averaged(log.values, read, out.width, cap, out);
    } else {
        const long limit = out.width == 3 ? cap / 2 : cap;
        // Here the first records are kept and the rest cut. With capacity 1000, width 3 and 700
        // records in the file, the limit is 500: n is 500 and overCapacity is set.
        const long n = long(std::min<size_t>({records, size_t(std::max(limit, 0L)), read}));
        out.overCapacity = records > size_t(std::max(limit, 0L));
        for (long i = 0; i < n; ++i) {
            const float* rec = &log.values[size_t(i) * size_t(out.width)];
            out.x[size_t(i)] = rec[0];
            out.y[size_t(i)] = rec[1];
        }
        if (out.width == 3)
            for (long i = 0; i < n; ++i) {
                // The third values follow directly after the n second ones, the same layout that
                // Averaged leaves.
                out.y[size_t(n + i)] = log.values[size_t(i) * 3 + 2];
                out.x[size_t(n + i)] = out.x[size_t(i)];
            }
        out.n = int(n);
    }
    if (out.n < 1) return RetrieveStatus::NoPoints;

    // n counts the points of one section, not both, even when the arrays hold 2n values.
    s.SetWholeCurve(out.n);
    if (out.width == 3 &&
        (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca))
        Disp::SecondChannel(s) = 1;
    if (id == TechniqueId::Ca || id == TechniqueId::Cc) {
        const int logged = h.Int(47);
        // A logged count that fits the points read is used as it is. Otherwise the points are
        // shared out over the segments: 100 points and 2 segments give 50 per step, while 1.05
        // segments count as one and give 100.
        if (logged >= 1 && logged <= out.n)
            Disp::PointsPerStep(s) = logged;
        else
        {
            // The logged segment count may be anything: held to 1..n before the division.
            double segs = std::trunc(double(Disp::Segments(s)) + 0.001);
            // Written as a negation so that a NaN, which fails each comparison, also ends up as 1.
            if (!(segs >= 1.0)) segs = 1.0;
            if (segs > double(out.n)) segs = double(out.n);
            Disp::PointsPerStep(s) = out.n / int(segs);
        }
    }
    return RetrieveStatus::Ok;
}

namespace {
// No run to take back (none yet, or one without points) is news, not a failure: told with the
// command's name, so that an unattended start's macro log does not call it an error.
void NothingRetrieved(const CEcDoc& doc) {
    if (!doc.m_bShowErrors) return;
    MessageBeep(0);
    ShowMessage(AppTexts::kErrors[DataFileErrors::kNoRetrieved], DataFileTexts::kRetrieveCaption,
                MB_OK | MB_ICONINFORMATION);
}
}  // namespace

// The checks run from cheap to costly, and each one that fails returns with the document as it
// was. Parameters and arrays are first written after the user has agreed to lose unsaved data.
void OnFileRetrieve(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_RETRIEVE)) return;
    RunLogContents log;
    const long capacity = doc.m_nCapacity;
    const auto wanted = [capacity](const RunLogHeader& h) {
        return RunLogValuesWanted(h, capacity, DataFileGate);
    };
    const std::string path = AfxGetApp()->GetRunStateFilePath();
    // The run writes its log through no link and into nothing but a plain file, so whatever
    // else stands at the name holds no run of this program: named, as the run names it.
    if (const int notPlain = NotPlainAt(path)) {
        if (!doc.m_bShowErrors) return;
        MessageBeep(0);
        ShowMessage(Format(DataFileTexts::kRunLogNotPlain, path.c_str(), OwnFileError(notPlain).c_str()),
                    DataFileTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!ReadRunLog(path, &log, wanted)) {
        NothingRetrieved(doc);
        return;
    }
    if (log.header.Int(1) != RunLogHeader::kVersion) return;
    // A refused technique reads as a success without values, so it is caught here, before it could
    // pass for an empty run.
    if (!DataFileGate(log.header.Int(8))) {
        doc.ShowError(DataFileErrors::kInvalidTechnique);
        return;
    }
    RetrievedRun run;
    const RetrieveStatus status = ParseRunLog(log, doc.m_setup, doc.m_nCapacity, DataFileGate, run);
    if (status == RetrieveStatus::NotThisVersion) return;
    if (status == RetrieveStatus::Gated) {
        doc.ShowError(DataFileErrors::kInvalidTechnique);
        return;
    }
    if (status == RetrieveStatus::NoPoints) {
        NothingRetrieved(doc);
        return;
    }
    // Nothing has changed yet: the question comes only when there is something to load.
    if (doc.m_data.PointCount > 3 && !doc.m_bDataSaved) {
        // Data of up to three points is replaced without asking.
        MessageBeep(0);
        if (ShowMessage(DataFileTexts::kOverride, DataFileTexts::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
    }
    // This is a notice, not a question: the points that fit are loaded all the same.
    if (run.overCapacity && doc.m_bShowErrors) {
        MessageBeep(0);
        ShowMessage(DataFileTexts::kTooManyPoints, DataFileTexts::kCaptionError,
                    MB_OK | MB_ICONWARNING);
    }
    // The parameters go in first, because the current technique is then taken from doc.m_setup.
    doc.NextRunParams(SetupWriter::DataDescribed) = run.set;
    g_nCurrentTechnique = doc.m_setup.TechniqueId;
    doc.m_strTechShortName = run.shortName;
    doc.m_strTechLongName = run.longName;
    const DocDataSet::StoredValues out = doc.NewStoredValues();
    if (out.x) std::copy(run.x.begin(), run.x.end(), out.x);
    if (out.y) std::copy(run.y.begin(), run.y.end(), out.y);
    ShowRetrievedData(doc);
}

// The run's parameters are copied from setup to data before the display is prepared, and the views
// are updated last, when all of it is in place. Marking the data unsaved makes a later Retrieve
// ask before replacing it.
void ShowRetrievedData(CEcDoc& doc) {
    doc.ClearResultMarkers();
    doc.CopySetupToData();
    doc.PrepareDisplayData();
    doc.m_bDataSaved = 0;
    doc.m_bZeroCorrValid = 0;
    doc.m_strDataName = DataFileTexts::kRetrievedName;
    doc.UpdateAllViews();
}
