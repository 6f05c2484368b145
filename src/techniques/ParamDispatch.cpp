/*
 * Ties a measurement record to its parameter dialog through two tables: rows that map technique
 * ids to class names and hooks, and a registry that maps class names to a factory and field
 * bindings. EditTechniqueParams passes the record and a policy holding the rows, scales and check
 * to RunRecordDispatch. The class-name strings are the link between the tables, so a rename must
 * be made in both. Hooks edit the record in place. The registry is shared, starts with the
 * built-in classes at first use and has no lock, so changes must not overlap lookups on other
 * threads.
 */
#include "techniques/ParamDispatch.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/Dialog.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/Be23C.h"
#include "techniques/Ca23F.h"
#include "techniques/Cc23C.h"
#include "techniques/Cv2600d.h"
#include "techniques/Imp23F.h"
#include "techniques/Impe23C.h"
#include "techniques/Impt23C.h"
#include "techniques/Lsv23C.h"
#include "techniques/Ocpt23D.h"
#include "techniques/RecordScales.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/Tafel23C.h"
#include "techniques/TechniqueTexts.h"
#include "catalogue/TechniqueId.h"

namespace {

using P = CParam23F;

// D must derive from Dialog and have a default constructor. The factory captures nothing and
// allocates on each call, so no two dialogs share state and the caller owns the result.
template <class D>
ParamDialogClass Class(std::vector<ParamBinding> bindings) {
    return {[] { return std::unique_ptr<Dialog>(new D()); }, std::move(bindings)};
}

// Manual impedance sensitivity of one band: record element and dialog element alike.
ParamBinding BindManualSens(int element) {
    ParamBinding b = BindParam("m_iManualSens", "ImpSensitivity");
    // Both sides get the same index, so band 5 of the record meets entry 5 of the dialog. Setting
    // only one would pair different bands.
    b.fieldElement = b.memberElement = element;
    return b;
}
// The IMPT/IMPE sensitivity list, band-coded in element 2.
ParamBinding BindImpListSens() {
    ParamBinding b = BindParam("m_iSensitivity", "ImpSensitivity", ParamConv::ImpBandToList);
    // Only the record side is indexed; memberElement keeps its default, unlike in BindManualSens,
    // which moves both sides together.
    b.fieldElement = 2;
    return b;
}

// Builds a new map on each call and leaves the live registry alone. Each key must match the
// spelling used in kRows, because nothing checks the strings at compile time.
std::map<std::string, ParamDialogClass> BuiltInClasses() {
    std::map<std::string, ParamDialogClass> m;
    {
        using D = CCv2600d;
        // The name form of BindParam defaults to Plain, unlike the typed form for a whole-number
        // member on a float field, so Truncate has to be spelled out for SweepSegments2 and
        // InitPN.
        m["CCv2600d"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fHighE", "HighE"),
            BindParam("m_fLowE", "LowE"),
            BindParam("m_fFinalE", "FinalE"),
            BindParam("m_fScanRate", "ScanRate"),
            BindParam("m_iSweepSegments", "SweepSegments2", ParamConv::Truncate),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
            BindParam("m_iInitialScanPolarity", "InitPN", ParamConv::Truncate),
            BindParam("m_bAutoSens", "AutoSensitivity"),
            BindParam("m_bEnableFinalE", "FinalEOn"),
            BindParam("m_bAuxiliarySignalRecording", "AuxInputOn"),
        });
    }
    {
        using D = CLsv23C;
        m["CLsv23C"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fFinalE", "FinalE"),
            BindParam("m_fScanRate", "ScanRate"),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
            BindParam("m_bAutoSens", "AutoSensitivity"),
            BindParam("m_bAuxiliarySignalRecording", "AuxInputOn"),
            BindParam("m_bOpenCircuitPotentialAsTheCenterPotential", "InitEAtCenter"),
        });
    }
    {
        using D = CTafel23C;
        // Members can sit on fields with a different name: the hold time at the final potential is
        // kept in PreelectrolysisTime, which CBe23C also binds. A value entered for one technique
        // is therefore the one the other finds in the same record.
        m["CTafel23C"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fFinalE", "FinalE"),
            BindParam("m_iSweepSegment", "SweepSegments2", ParamConv::Truncate),
            BindParam("m_fHoldTimeAtFinalE", "PreelectrolysisTime"),
            BindParam("m_fScanRate", "ScanRate"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_bAutoSens", "AutoSensitivity"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
        });
    }
    {
        using D = CCa23F;
        // The number of steps shares SweepSegments2 with the segment count of CCv2600d, so a
        // change to that field's range or type reaches both dialogs.
        m["CCa23F"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fHighE", "HighE"),
            BindParam("m_fLowE", "LowE"),
            BindParam("m_iNumberOfSteps", "SweepSegments2", ParamConv::Truncate),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fPulseWidth", "PulseWidth"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
            BindParam("m_iInitialStepPolarity", "InitPN", ParamConv::Truncate),
            BindParam("m_bAuxiliarySignalRecording", "AuxInputOn"),
        });
    }
    {
        using D = CCc23C;
        m["CCc23C"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fFinalE", "FinalE"),
            BindParam("m_iNumberOfSteps", "SweepSegments2", ParamConv::Truncate),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fPulseWidth", "PulseWidth"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
        });
    }
    {
        using D = CBe23C;
        // The electrolysis potential lives in InitE and the storage interval in SampleInterval2;
        // there are no separate fields for them here.
        m["CBe23C"] = Class<D>({
            BindParam("m_fElectrolysisE", "InitE"),
            BindParam("m_fDataStorageInterval", "SampleInterval2"),
            BindParam("m_fEndCurrentRatio", "EndCurrentRatio"),
            BindParam("m_fRunTime", "RunTime"),
            BindParam("m_fPreelectrolysisE", "PreelectrolysisE"),
            BindParam("m_fPreelectrolysisTime", "PreelectrolysisTime"),
            BindParam("m_iSensitivity", "SensitivityIndex"),
            BindParam("m_bAutoSens", "AutoSensitivity"),
        });
    }
    {
        using D = CImp23F;
        // Held in a named vector because the sensitivity bands are appended before registration.
        // Do not pair members and fields by their labels: m_fAvrgCycles1M binds to Cycles10M and
        // m_iPointsPerDecade1 to PointsPerDecade10, while m_fAvrgCycles1 binds to Cycles1.
        std::vector<ParamBinding> b = {
            BindParam("m_iMeasurementMode", "ImpMode"),
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fHighFrequency", "HighFreq"),
            BindParam("m_fLowFrequency", "LowFreq"),
            BindParam("m_fAmplitude", "Amplitude"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindParam("m_fAvrgCycles1M", "Cycles10M"),
            BindParam("m_fAvrgCycles100K", "Cycles1M"),
            BindParam("m_fAvrgCycles10K", "Cycles100K"),
            BindParam("m_fAvrgCycles1K", "Cycles10K"),
            BindParam("m_fAvrgCycles100", "Cycles1K"),
            BindParam("m_fAvrgCycles10", "Cycles100"),
            BindParam("m_fAvrgCycles1", "Cycles1"),
            BindParam("m_iCycles0_1", "Cycles2", ParamConv::TruncatePlusTenth),
            BindParam("m_iCycles0_01", "Cycles3", ParamConv::TruncatePlusTenth),
            BindParam("m_iCycles0_001", "Cycles4", ParamConv::TruncatePlusTenth),
            BindParam("m_iCycles0_0001", "Cycles5", ParamConv::TruncatePlusTenth),
            BindParam("m_iCycles0_00001", "Cycles6", ParamConv::TruncatePlusTenth),
            BindParam("m_iPointsPerDecade1M", "PointsPerDecade10M"),
            BindParam("m_iPointsPerDecade100K", "PointsPerDecade1M"),
            BindParam("m_iPointsPerDecade10K", "PointsPerDecade100k"),
            BindParam("m_iPointsPerDecade1K", "PointsPerDecade10k"),
            BindParam("m_iPointsPerDecade100", "PointsPerDecade1k"),
            BindParam("m_iPointsPerDecade10", "PointsPerDecade100"),
            BindParam("m_iPointsPerDecade1", "PointsPerDecade10"),
            BindParam("m_iPointsPerDecade0_1", "PointsPerDecade1"),
            BindParam("m_iPointsPerDecade0_01", "PointsPerDecade0_1"),
            BindParam("m_iPointsPerDecade0_001", "PointsPerDecade0_01"),
            BindParam("m_iPointsPerDecade0_0001", "PointsPerDecade0_001"),
            BindParam("m_iPointsPerDecade0_00001", "PointsPerDecade0_0001"),
            BindParam("m_iBiasDcCurrent", "BiasMode"),
        };
        // Adds one binding per band, elements 0 to 11, so both arrays need at least twelve
        // entries.
        for (int e = 0; e < 12; ++e) b.push_back(BindManualSens(e));
        m["CImp23F"] = Class<D>(std::move(b));
    }
    {
        using D = CImpt23C;
        // Cycles1 is shared with CImp23F and CImpe23C, but here it is bound to a whole-number
        // member and so needs Truncate.
        m["CImpt23C"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fAmplitude", "Amplitude"),
            BindParam("m_fFrequency", "Frequency"),
            BindParam("m_iCycles", "Cycles1", ParamConv::Truncate),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fRunTime", "RunTime"),
            BindParam("m_fQuietTime", "QuietTime"),
            BindImpListSens(),
            BindParam("m_iBiasDcCurrent", "BiasMode"),
        });
    }
    {
        using D = COcpt23D;
        // The two potential limits reuse HighE and LowE, the same fields that CCv2600d and CCa23F
        // bind.
        m["COcpt23D"] = Class<D>({
            BindParam("m_fRunTime", "RunTime"),
            BindParam("m_fSampleInterval", "SampleInterval2"),
            BindParam("m_fHighELimit", "HighE"),
            BindParam("m_fLowELimit", "LowE"),
        });
    }
    {
        using D = CImpe23C;
        m["CImpe23C"] = Class<D>({
            BindParam("m_fInitE", "InitE"),
            BindParam("m_fFinalE", "FinalE"),
            BindParam("m_fIncrE", "IncrE"),
            BindParam("m_fAmplitude", "Amplitude"),
            BindParam("m_fFrequency", "Frequency"),
            BindParam("m_iCycles", "Cycles1", ParamConv::Truncate),
            BindParam("m_fQuietTime", "QuietTime"),
            BindImpListSens(),
            BindParam("m_iBiasDcCurrent", "BiasMode"),
        });
    }
    return m;
}

// A function-local static is filled on the first call, so code that registers a class during
// static initialization finds the built-in entries already present, whatever the order of the
// source files.
std::map<std::string, ParamDialogClass>& Registry() {
    static std::map<std::string, ParamDialogClass> registry = BuiltInClasses();
    return registry;
}

// ---- the cases ---------------------------------------------------------------------------

P& Rec(const RecordDispatchCtx& c) {
    // Returns a reference to the record itself, not a copy, so what a hook assigns stays in the
    // record.
    return c.Self<P>();
}

// More than about ten points per second makes automatic sensitivity useless.
void AutoSensRule(CParam23F& p, double threshold) {
    // Works one way: it can clear the flag but does not set it again when the ratio drops. A rate
    // of 0.1 with an interval of 0.001 gives 100 and clears it; 0.01 with 0.001 gives 10 and
    // leaves it, the extra 0.001 in the threshold absorbing float rounding.
    if (p.ScanRate / p.SampleInterval2 > threshold) p.AutoSensitivity = 0;
}
void CvBefore(const RecordDispatchCtx& c) {
    AutoSensRule(Rec(c), 10.001);
}
// The second layout has the stricter limit: a ratio of 8 clears the flag there but leaves it alone
// in the first.
void LsvBefore(const RecordDispatchCtx& c) {
    AutoSensRule(Rec(c), c.second ? 5.001 : 10.001);
}
// The ratio is tested again because the scan rate and interval may have been changed in the dialog
// since CvBefore ran.
void SweepAfter(const RecordDispatchCtx& c) {
    AutoSensRule(Rec(c), 10.001);
    // Strictly above 25, so a rate of exactly 25 keeps the swap. The first layout leaves
    // ChannelSwap untouched.
    if (c.second && Rec(c).ScanRate > 25) Rec(c).ChannelSwap = 0;
}
// The second LSV layout applies only the swap rule after OK: its auto-sensitivity box
// keeps what the user left in it.
void LsvAfter(const RecordDispatchCtx& c) {
    if (!c.second) AutoSensRule(Rec(c), 10.001);
    if (c.second && Rec(c).ScanRate > 25) Rec(c).ChannelSwap = 0;
}
// Turns the current into its magnitude, so -0.001 becomes 0.001. The row has no after hook, so
// nothing here puts the sign back.
void PsaBefore(const RecordDispatchCtx& c) {
    if (Rec(c).Current < 0) Rec(c).Current = -Rec(c).Current;
}
// Raises the frequency to a floor of 1000 for the second layout only: 500 becomes 1000, while 2000
// stays.
void PscBefore(const RecordDispatchCtx& c) {
    if (c.second && Rec(c).Frequency < 1000) Rec(c).Frequency = 1000;
}
// Forms a pair with ProbeAfter: the first layout works with mode 2 where the record holds 3. A row
// that uses one hook needs the other, or the record would be left with the dialog's number.
void ProbeShown(const RecordDispatchCtx& c) {
    if (!c.second && Rec(c).ControlMode == 3) Rec(c).ControlMode = 2;
}
// Reverses ProbeShown for the first layout, turning 2 back into 3. The second layout uses the
// record's numbers unchanged in both directions.
void ProbeAfter(const RecordDispatchCtx& c) {
    if (!c.second && Rec(c).ControlMode == 2) Rec(c).ControlMode = 3;
}

// Probe techniques: 2600 first, 2610/2620 second, other models no dialog.
int ProbeModel(const RecordRef& rec) {
    const int model = static_cast<const P*>(rec.self)->InstrumentModel;
    // Models are matched by exact number, so a new one yields -1, and with it no dialog, until it
    // is added here.
    if (model == 2610 || model == 2620) return 1;
    return model == 2600 ? 0 : -1;
}

namespace Id = TechniqueId;
// Short forms for the by column of kRows. A row with two class names states how to choose between
// them; rows with nullptr in second place leave by at its default. Many class names in the rows
// have no entry in BuiltInClasses and depend on RegisterParamDialogClass having been called for
// them.
constexpr ClassBy V = ClassBy::Variant;
constexpr ClassBy M = ClassBy::Model;

// clang-format off
const RecordDispatchRow kRows[] = {
    {.ids = {Id::Cv}, .classes = {"CCv2600d", "CCv2602D"}, .by = V, .before = CvBefore, .after = SweepAfter, .beforeName = "CvBefore", .afterName = "SweepAfter"},
    {.ids = {Id::Lsv}, .classes = {"CLsv23C", "CLsv2602C"}, .by = V, .before = LsvBefore, .after = LsvAfter, .beforeName = "LsvBefore", .afterName = "LsvAfter"},
    {.ids = {Id::Staircase}, .classes = {"CScv23C", "CScv24C"}, .by = V},
    {.ids = {Id::Tafel}, .classes = {"CTafel23C", nullptr}},
    {.ids = {Id::Ca}, .classes = {"CCa23F", "CCa24F"}, .by = V},
    {.ids = {Id::Cc}, .classes = {"CCc23C", nullptr}},
    {.ids = {Id::Dpv}, .classes = {"CDpv23C", "CDpv24C"}, .by = V},
    {.ids = {Id::Npv}, .classes = {"CNpv23C", "CNpv24C"}, .by = V},
    {.ids = {Id::Swv}, .classes = {"CSwv23C", "CSwv24C"}, .by = V},
    {.ids = {Id::Acv}, .classes = {"CAcv23C", nullptr}},
    {.ids = {Id::SecondHarmonicAcv}, .classes = {"CShacv23C", nullptr}},
    {.ids = {Id::AmperometricIt}, .classes = {"CIt23F", "CIt24F"}, .by = V},
    {.ids = {Id::Be}, .classes = {"CBe23C", nullptr}},
    {.ids = {Id::Hmv}, .classes = {"CHmv23C", nullptr}},
    {.ids = {Id::Impedance}, .classes = {"CImp23F", nullptr}},
    {.ids = {Id::Cp}, .classes = {"CCp26C", nullptr}},
    {.ids = {Id::Psa}, .classes = {"CPsa23B", nullptr}, .before = PsaBefore, .beforeName = "PsaBefore"},
    {.ids = {Id::ImpedanceTime}, .classes = {"CImpt23C", nullptr}},
    {.ids = {Id::Dpa}, .classes = {"CDpa23C", "CDpa26C"}, .by = V},
    {.ids = {Id::Tpa}, .classes = {"CTpa23C", "CTpa2602B"}, .by = V},
    {.ids = {Id::Ddpa}, .classes = {"CDdpa23C", nullptr}},
    {.ids = {Id::CpCurrentRamp}, .classes = {"CCpcr26C", nullptr}},
    {.ids = {Id::Dnpv}, .classes = {"CDnpv23C", nullptr}},
    {.ids = {Id::ProbeImage}, .classes = {"CSecm26C", "CSecm262C"}, .by = M, .shown = ProbeShown, .after = ProbeAfter, .pick = ProbeModel, .shownName = "ProbeShown", .afterName = "ProbeAfter"},
    {.ids = {Id::ProbeApproach}, .classes = {"CPac26C", "CPac262C"}, .by = M, .pick = ProbeModel},
    {.ids = {Id::ProbeScan}, .classes = {"CPxc26C", "CPxc262C"}, .by = M, .before = PscBefore, .shown = ProbeShown, .after = ProbeAfter, .pick = ProbeModel, .beforeName = "PscBefore", .shownName = "ProbeShown", .afterName = "ProbeAfter"},
    {.ids = {Id::Ocpt}, .classes = {"COcpt23D", nullptr}},
    {.ids = {Id::SweepStep}, .classes = {"CSsf", nullptr}},
    {.ids = {Id::ImpedancePotential}, .classes = {"CImpe23C", nullptr}},
    {.ids = {Id::MultiStep}, .classes = {"CStep23E", nullptr}},
    {.ids = {Id::MultiCurrentStep}, .classes = {"CCpcs23E", nullptr}},
    {.ids = {Id::Ipad}, .classes = {"CIpad23C", nullptr}},
    {.ids = {Id::SurfacePatterning}, .classes = {"CSpc26C", nullptr}},
    {.ids = {Id::Noise}, .classes = {"CEcn23C", nullptr}},
    {.ids = {Id::Sampling}, .classes = {"CSmpl", nullptr}},
    {.ids = {Id::SurfaceInterrogation}, .classes = {"CSisecm", nullptr}},
    {.ids = {Id::Lvdt}, .classes = {"CLvdt", nullptr}},
    {.ids = {Id::FtAcv}, .classes = {"CFtAcv", nullptr}},
    {.ids = {Id::ZProbe}, .classes = {"CZccc26C", nullptr}},
    {.ids = {Id::AcAmperometry}, .classes = {"CActb", nullptr}},
    {.ids = {Id::Gitt}, .classes = {"CGitt", nullptr}},
    {.ids = {Id::Pitt}, .classes = {"CPitt", nullptr}},
};
// clang-format on

void InvalidTechnique(const RecordRef& rec) {
    // Serves as the policy's noRow handler. It only reads the id to show it in the message, so the
    // record stays as it was.
    AfxMessageBox(
        Format(TechText::kInvalidTechnique, static_cast<const P*>(rec.self)->TechniqueId) + "\n\n" +
            TechText::kReportTo + TechText::kContact,
        MB_OK);
}

const RecordScale& SecondScale() {
    // Static because SelectedSeriesPolicy stores the address of this object; a local value would
    // leave that pointer dangling.
    static const RecordScale scale = DecadeScale(1, 12, SnapRule::LeadingDigit);
    return scale;
}

}  // namespace

// An existing entry of the same name is replaced whole, factory and bindings together, so the last
// registration wins, even over a built-in class.
void RegisterParamDialogClass(const std::string& name, ParamDialogClass cls) {
    Registry()[name] = std::move(cls);
}

// Erasing an unknown name does nothing. A removed built-in class does not come back by itself,
// since the registry is filled only once.
void UnregisterParamDialogClass(const std::string& name) {
    Registry().erase(name);
}

// Names come out in sorted order because the registry is a std::map, not in order of registration.
std::vector<std::string> ParamDialogClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, cls] : Registry()) names.push_back(name);
    return names;
}

// Reads a newly built table instead of the registry, so the result is the same whatever has been
// registered or removed since.
std::vector<std::string> BuiltInParamDialogClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, cls] : BuiltInClasses()) names.push_back(name);
    return names;
}

// Yields null both for an unknown name and for an entry whose create function is empty; calling an
// empty std::function would throw.
std::unique_ptr<Dialog> CreateParamDialog(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() || !it->second.create ? nullptr : it->second.create();
}

// The pointer aims into the map. Adding or removing other names leaves it valid, but unregistering
// this name makes it dangle, and registering the name again changes the contents behind it.
const ParamDialogClass* FindParamDialogClass(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

// Tests only for the entry, so it can be true for a class whose create is empty and for which
// CreateParamDialog gives null.
bool IsParamDialogRegistered(const std::string& name) {
    return Registry().count(name) != 0;
}

namespace {
// Finds a field's name by address: the member pointer is applied to a sample record, and the
// result is compared with the address each entry of Fields() gives for that same record. This lets
// the typed BindParam forms store a name just as the string form does.
template <class T>
const char* FieldNameOf(T CParam23F::*field) {
    // One static sample is enough because only addresses inside it are compared, not its values.
    static const CParam23F probe;
    const void* at = &(probe.*field);
    // Both addresses must come from the same object, hence at() gets the probe too; the const_cast
    // is there because it takes a non-const pointer.
    for (const RecordField& f : CParam23F::Fields()) {
        if (f.at(const_cast<CParam23F*>(&probe)) == at) return f.name;
    }
    // A field missing from Fields() gives an empty name instead of an error, so a new field must
    // be listed there before a typed binding can refer to it.
    return "";
}
}  // namespace

// These two overloads keep the template private to this source file; a field of another type needs
// its own overload here.
const char* ParamFieldName(float CParam23F::*field) {
    return FieldNameOf(field);
}
const char* ParamFieldName(int CParam23F::*field) {
    return FieldNameOf(field);
}

// Built once and returned by reference, so the dispatch and the dump read the same object. The
// scales are stored as addresses and must live as long as the policy.
const RecordPolicy& SelectedSeriesPolicy() {
    // The bindings built here use SweepSegments2 and not SweepSegments; the alsoCopy pair names
    // the two so that the second can follow the first.
    static const RecordPolicy policy = {
        .rows = kRows,
        .noRow = InvalidTechnique,
        .scale = &SelectedSeriesScale(),
        .scale2 = &SecondScale(),
        .check = [](const RecordRef& r) { static_cast<P*>(r.self)->CheckParams(); },
        .alsoCopyFrom = "SweepSegments2",
        .alsoCopyTo = "SweepSegments",
    };
    return policy;
}

// The record passes itself in, so the hooks, the check and the bindings all work on this object.
// The result of RunRecordDispatch is returned unchanged.
int CParam23F::EditTechniqueParams() {
    return RunRecordDispatch(*this, SelectedSeriesPolicy());
}
