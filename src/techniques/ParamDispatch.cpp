#include "techniques/ParamDispatch.h"

#include <cmath>
#include <map>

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
#include "techniques/ParamCheckRules.h"
#include "techniques/SensitivitySnap.h"
#include "techniques/Tafel23C.h"
#include "techniques/TechniqueTexts.h"

namespace {

using P = CParam23F;
using ParamRules::SaturateInt;

template <class D>
ParamDialogClass Class(std::vector<ParamBinding> bindings) {
    return {[] { return std::unique_ptr<Dialog>(new D()); }, std::move(bindings)};
}

// An element of a dialog's member array of twelve.
template <class D>
ParamBinding BindElement(int (D::*arr)[12], int element, int P::*field) {
    ParamBinding b;
    b.iMember = [arr, element](Dialog& d) { return &(static_cast<D&>(d).*arr)[element]; };
    b.iField = field;
    return b;
}
template <class D>
ParamBinding BindManualSens(int (D::*arr)[12], int element) {
    ParamBinding b = BindElement(arr, element, nullptr);
    b.impElement = element;
    return b;
}
template <class D>
ParamBinding BindImpListSens(int D::*m) {
    ParamBinding b = BindParam(m, static_cast<int P::*>(nullptr), ParamConv::ImpBandToList);
    b.impElement = 2;
    return b;
}

std::map<std::string, ParamDialogClass> BuiltInClasses() {
    std::map<std::string, ParamDialogClass> m;
    {
        using D = CCv2600d;
        m["CCv2600d"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fHighE, &P::HighE),
            BindParam(&D::m_fLowE, &P::LowE),
            BindParam(&D::m_fFinalE, &P::FinalE),
            BindParam(&D::m_fScanRate, &P::ScanRate),
            BindParam(&D::m_iSweepSegments, &P::SweepSegments2),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
            BindParam(&D::m_iInitialScanPolarity, &P::InitPN),
            BindParam(&D::m_bAutoSens, &P::AutoSensitivity),
            BindParam(&D::m_bEnableFinalE, &P::FinalEOn),
            BindParam(&D::m_bAuxSignalRecording, &P::AuxInputOn),
        });
    }
    {
        using D = CLsv23C;
        m["CLsv23C"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fFinalE, &P::FinalE),
            BindParam(&D::m_fScanRate, &P::ScanRate),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
            BindParam(&D::m_bAutoSens, &P::AutoSensitivity),
            BindParam(&D::m_bAuxSignalRecording, &P::AuxInputOn),
            BindParam(&D::m_bOcpAsCenterPotential, &P::InitEAtCenter),
        });
    }
    {
        using D = CTafel23C;
        m["CTafel23C"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fFinalE, &P::FinalE),
            BindParam(&D::m_iSweepSegment, &P::SweepSegments2),
            BindParam(&D::m_fHoldTimeAtFinalE, &P::PreelectrolysisTime),
            BindParam(&D::m_fScanRate, &P::ScanRate),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_bAutoSens, &P::AutoSensitivity),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
        });
    }
    {
        using D = CCa23F;
        m["CCa23F"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fHighE, &P::HighE),
            BindParam(&D::m_fLowE, &P::LowE),
            BindParam(&D::m_iNumberOfSteps, &P::SweepSegments2),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fPulseWidth, &P::PulseWidth),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
            BindParam(&D::m_iInitialStepPolarity, &P::InitPN),
            BindParam(&D::m_bAuxSignalRecording, &P::AuxInputOn),
        });
    }
    {
        using D = CCc23C;
        m["CCc23C"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fFinalE, &P::FinalE),
            BindParam(&D::m_iNumberOfSteps, &P::SweepSegments2),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fPulseWidth, &P::PulseWidth),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
        });
    }
    {
        using D = CBe23C;
        m["CBe23C"] = Class<D>({
            BindParam(&D::m_fElectrolysisE, &P::InitE),
            BindParam(&D::m_fDataStorageInterval, &P::SampleInterval2),
            BindParam(&D::m_fEndCurrentRatio, &P::EndCurrentRatio),
            BindParam(&D::m_fRunTime, &P::RunTime),
            BindParam(&D::m_fPreelectrolysisE, &P::PreelectrolysisE),
            BindParam(&D::m_fPreelectrolysisTime, &P::PreelectrolysisTime),
            BindParam(&D::m_iSensitivity, &P::SensitivityIndex),
            BindParam(&D::m_bAutoSens, &P::AutoSensitivity),
        });
    }
    {
        using D = CImp23F;
        std::vector<ParamBinding> b = {
            BindParam(&D::m_iMeasurementMode, &P::ImpMode),
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fHighFrequency, &P::HighFreq),
            BindParam(&D::m_fLowFrequency, &P::LowFreq),
            BindParam(&D::m_fAmplitude, &P::Amplitude),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindParam(&D::m_fAvrgCycles1M, &P::Cycles10M),
            BindParam(&D::m_fAvrgCycles100K, &P::Cycles1M),
            BindParam(&D::m_fAvrgCycles10K, &P::Cycles100K),
            BindParam(&D::m_fAvrgCycles1K, &P::Cycles10K),
            BindParam(&D::m_fAvrgCycles100, &P::Cycles1K),
            BindParam(&D::m_fAvrgCycles10, &P::Cycles100),
            BindParam(&D::m_fAvrgCycles1, &P::Cycles1),
            BindParam(&D::m_iCycles0_1, &P::Cycles2, ParamConv::TruncatePlusTenth),
            BindParam(&D::m_iCycles0_01, &P::Cycles3, ParamConv::TruncatePlusTenth),
            BindParam(&D::m_iCycles0_001, &P::Cycles4, ParamConv::TruncatePlusTenth),
            BindParam(&D::m_iCycles0_0001, &P::Cycles5, ParamConv::TruncatePlusTenth),
            BindParam(&D::m_iCycles0_00001, &P::Cycles6, ParamConv::TruncatePlusTenth),
            BindParam(&D::m_iPointsPerDecade1M, &P::PointsPerDecade10M),
            BindParam(&D::m_iPointsPerDecade100K, &P::PointsPerDecade1M),
            BindParam(&D::m_iPointsPerDecade10K, &P::PointsPerDecade100k),
            BindParam(&D::m_iPointsPerDecade1K, &P::PointsPerDecade10k),
            BindParam(&D::m_iPointsPerDecade100, &P::PointsPerDecade1k),
            BindParam(&D::m_iPointsPerDecade10, &P::PointsPerDecade100),
            BindParam(&D::m_iPointsPerDecade1, &P::PointsPerDecade10),
            BindParam(&D::m_iPointsPerDecade0_1, &P::PointsPerDecade1),
            BindParam(&D::m_iPointsPerDecade0_01, &P::PointsPerDecade0_1),
            BindParam(&D::m_iPointsPerDecade0_001, &P::PointsPerDecade0_01),
            BindParam(&D::m_iPointsPerDecade0_0001, &P::PointsPerDecade0_001),
            BindParam(&D::m_iPointsPerDecade0_00001, &P::PointsPerDecade0_0001),
            BindParam(&D::m_iBiasDcCurrent, &P::BiasMode),
        };
        for (int e = 0; e < 12; ++e) b.push_back(BindManualSens(&D::m_iManualSens, e));
        m["CImp23F"] = Class<D>(std::move(b));
    }
    {
        using D = CImpt23C;
        m["CImpt23C"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fAmplitude, &P::Amplitude),
            BindParam(&D::m_fFrequency, &P::Frequency),
            BindParam(&D::m_iCycles, &P::Cycles1),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fRunTime, &P::RunTime),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindImpListSens(&D::m_iSensitivity),
            BindParam(&D::m_iBiasDcCurrent, &P::BiasMode),
        });
    }
    {
        using D = COcpt23D;
        m["COcpt23D"] = Class<D>({
            BindParam(&D::m_fRunTime, &P::RunTime),
            BindParam(&D::m_fSampleInterval, &P::SampleInterval2),
            BindParam(&D::m_fHighELimit, &P::HighE),
            BindParam(&D::m_fLowELimit, &P::LowE),
        });
    }
    {
        using D = CImpe23C;
        m["CImpe23C"] = Class<D>({
            BindParam(&D::m_fInitE, &P::InitE),
            BindParam(&D::m_fFinalE, &P::FinalE),
            BindParam(&D::m_fIncrE, &P::IncrE),
            BindParam(&D::m_fAmplitude, &P::Amplitude),
            BindParam(&D::m_fFrequency, &P::Frequency),
            BindParam(&D::m_iCycles, &P::Cycles1),
            BindParam(&D::m_fQuietTime, &P::QuietTime),
            BindImpListSens(&D::m_iSensitivity),
            BindParam(&D::m_iBiasDcCurrent, &P::BiasMode),
        });
    }
    return m;
}

std::map<std::string, ParamDialogClass>& Registry() {
    static std::map<std::string, ParamDialogClass> registry = BuiltInClasses();
    return registry;
}

// ---- the cases ---------------------------------------------------------------------------

using Adjust = void (*)(CParam23F&, bool second);

struct Case {
    int id;
    const char* first;
    const char* second;  // used when AltDialogs is set (or by the instrument model)
    bool byModel;        // probe techniques: 2600 first, 2610/2620 second, others none
    Adjust before;       // on the record, before it is shown (stays on Cancel)
    Adjust shown;        // on what the dialog is shown only
    Adjust after;        // after the copy-back
};

// More than about ten points per second makes automatic sensitivity useless.
void AutoSensRule(CParam23F& p, double threshold) {
    if (p.ScanRate / p.SampleInterval2 > threshold) p.AutoSensitivity = 0;
}
void CvBefore(CParam23F& p, bool) {
    AutoSensRule(p, 10.001);
}
void LsvBefore(CParam23F& p, bool second) {
    AutoSensRule(p, second ? 5.001 : 10.001);
}
void SweepAfter(CParam23F& p, bool second) {
    AutoSensRule(p, 10.001);
    if (second && p.ScanRate > 25) p.ChannelSwap = 0;
}
// The second LSV layout applies only the swap rule after OK: its auto-sensitivity box
// keeps what the user left in it.
void LsvAfter(CParam23F& p, bool second) {
    if (!second) AutoSensRule(p, 10.001);
    if (second && p.ScanRate > 25) p.ChannelSwap = 0;
}
void PsaBefore(CParam23F& p, bool) {
    if (p.Current < 0) p.Current = -p.Current;
}
void PscBefore(CParam23F& p, bool second) {
    if (second && p.Frequency < 1000) p.Frequency = 1000;
}
void ProbeShown(CParam23F& p, bool second) {
    if (!second && p.ControlMode == 3) p.ControlMode = 2;
}
void ProbeAfter(CParam23F& p, bool second) {
    if (!second && p.ControlMode == 2) p.ControlMode = 3;
}

const Case kCases[] = {
    {0, "CCv2600d", "CCv2602D", false, CvBefore, nullptr, SweepAfter},
    {1, "CLsv23C", "CLsv2602C", false, LsvBefore, nullptr, LsvAfter},
    {2, "CScv23C", "CScv24C", false, nullptr, nullptr, nullptr},
    {3, "CTafel23C", nullptr, false, nullptr, nullptr, nullptr},
    {4, "CCa23F", "CCa24F", false, nullptr, nullptr, nullptr},
    {5, "CCc23C", nullptr, false, nullptr, nullptr, nullptr},
    {6, "CDpv23C", "CDpv24C", false, nullptr, nullptr, nullptr},
    {7, "CNpv23C", "CNpv24C", false, nullptr, nullptr, nullptr},
    {8, "CSwv23C", "CSwv24C", false, nullptr, nullptr, nullptr},
    {9, "CAcv23C", nullptr, false, nullptr, nullptr, nullptr},
    {10, "CShacv23C", nullptr, false, nullptr, nullptr, nullptr},
    {11, "CIt23F", "CIt24F", false, nullptr, nullptr, nullptr},
    {12, "CBe23C", nullptr, false, nullptr, nullptr, nullptr},
    {13, "CHmv23C", nullptr, false, nullptr, nullptr, nullptr},
    {14, "CImp23F", nullptr, false, nullptr, nullptr, nullptr},
    {15, "CCp26C", nullptr, false, nullptr, nullptr, nullptr},
    {16, "CPsa23B", nullptr, false, PsaBefore, nullptr, nullptr},
    {17, "CImpt23C", nullptr, false, nullptr, nullptr, nullptr},
    {18, "CDpa23C", "CDpa26C", false, nullptr, nullptr, nullptr},
    {19, "CTpa23C", "CTpa2602B", false, nullptr, nullptr, nullptr},
    {20, "CDdpa23C", nullptr, false, nullptr, nullptr, nullptr},
    {21, "CCpcr26C", nullptr, false, nullptr, nullptr, nullptr},
    {22, "CDnpv23C", nullptr, false, nullptr, nullptr, nullptr},
    {23, "CSecm26C", "CSecm262C", true, nullptr, ProbeShown, ProbeAfter},
    {24, "CPac26C", "CPac262C", true, nullptr, nullptr, nullptr},
    {25, "CPxc26C", "CPxc262C", true, PscBefore, ProbeShown, ProbeAfter},
    {26, "COcpt23D", nullptr, false, nullptr, nullptr, nullptr},
    {27, "CSsf", nullptr, false, nullptr, nullptr, nullptr},
    {28, "CImpe23C", nullptr, false, nullptr, nullptr, nullptr},
    {29, "CStep23E", nullptr, false, nullptr, nullptr, nullptr},
    {32, "CCpcs23E", nullptr, false, nullptr, nullptr, nullptr},
    {33, "CIpad23C", nullptr, false, nullptr, nullptr, nullptr},
    {34, "CSpc26C", nullptr, false, nullptr, nullptr, nullptr},
    {37, "CEcn23C", nullptr, false, nullptr, nullptr, nullptr},
    {38, "CSmpl", nullptr, false, nullptr, nullptr, nullptr},
    {39, "CSisecm", nullptr, false, nullptr, nullptr, nullptr},
    {40, "CLvdt", nullptr, false, nullptr, nullptr, nullptr},
    {41, "CFtAcv", nullptr, false, nullptr, nullptr, nullptr},
    {42, "CZccc26C", nullptr, false, nullptr, nullptr, nullptr},
    {44, "CActb", nullptr, false, nullptr, nullptr, nullptr},
    {45, "CGitt", nullptr, false, nullptr, nullptr, nullptr},
    {46, "CPitt", nullptr, false, nullptr, nullptr, nullptr},
};

const Case* FindCase(int id) {
    for (const Case& c : kCases) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const float kTotalPoints[4] = {8192, 16384, 32768, 65536};
const float kPointsPerSine[7] = {4, 8, 16, 32, 64, 128, 256};

template <size_t N>
int IndexOf(const float (&list)[N], float v) {
    for (size_t k = 0; k < N; ++k) {
        if (list[k] == v) return int(k);
    }
    return -1;
}

// Band coding (0 automatic, c >= 1 means 10^-(c-1)) to the "Automatic", "1.e-001" list.
int BandToList(int code) {
    if (code <= 0) return 0;
    if (code == 1) return 1;  // 1 A/V is not on the list: the nearest entry
    return code - 1;
}
int ListToBand(int index) {
    return index <= 0 ? 0 : index + 1;
}

int* RecordInt(CParam23F& p, const ParamBinding& b) {
    if (b.impElement >= 0 && b.impElement < 12) return &p.ImpSensitivity[b.impElement];
    return b.iField ? &(p.*b.iField) : nullptr;
}
float* RecordFloat(CParam23F& p, const ParamBinding& b) {
    return b.fField ? &(p.*b.fField) : nullptr;
}

// What was shown, so that an untouched list index gives back the code it came from.
struct Shown {
    int index = 0;
    int code = 0;
};

void CopyIn(Dialog& d, const ParamBinding& b, CParam23F& p, Shown& shown) {
    if (b.dir == ParamDir::Back) return;
    float* rf = RecordFloat(p, b);
    int* ri = RecordInt(p, b);
    float* mf = b.fMember ? b.fMember(d) : nullptr;
    int* mi = b.iMember ? b.iMember(d) : nullptr;
    if (mf && rf) {
        *mf = *rf;
        return;
    }
    if (!mi) return;
    switch (b.conv) {
        case ParamConv::Plain:
        case ParamConv::Truncate:
            if (ri) *mi = *ri;
            if (rf) *mi = SaturateInt(std::trunc(double(*rf)));
            break;
        case ParamConv::TruncatePlusTenth:
            if (rf) *mi = SaturateInt(std::trunc(*rf + 0.1f));
            break;
        case ParamConv::ImpBandToList:
            if (ri) {
                shown.code = *ri;
                shown.index = *mi = BandToList(*ri);
            }
            break;
        case ParamConv::ScalesIndex:
            if (ri) *mi = *ri - 1;
            break;
        case ParamConv::FtacvTotalPoints:
            if (rf && IndexOf(kTotalPoints, *rf) >= 0) *mi = IndexOf(kTotalPoints, *rf);
            break;
        case ParamConv::FtacvPointsPerSine:
            if (rf && IndexOf(kPointsPerSine, *rf) >= 0) *mi = IndexOf(kPointsPerSine, *rf);
            break;
        case ParamConv::CpChannelOption:
            *mi = 0;
            if (p.AuxInputOn) *mi = 1;
            if (p.SecondChannelData) *mi = 2;
            break;
        case ParamConv::ConstOne:
            *mi = 1;
            break;
    }
}

void CopyBack(Dialog& d, const ParamBinding& b, CParam23F& p, const Shown& shown) {
    if (b.dir == ParamDir::In || b.conv == ParamConv::ConstOne) return;
    float* rf = RecordFloat(p, b);
    int* ri = RecordInt(p, b);
    float* mf = b.fMember ? b.fMember(d) : nullptr;
    int* mi = b.iMember ? b.iMember(d) : nullptr;
    if (mf && rf) {
        *rf = *mf;
        return;
    }
    if (!mi) return;
    switch (b.conv) {
        case ParamConv::Plain:
        case ParamConv::Truncate:
        case ParamConv::TruncatePlusTenth:
            if (ri) *ri = *mi;
            if (rf) *rf = float(*mi);
            break;
        case ParamConv::ImpBandToList:
            if (ri) *ri = *mi == shown.index ? shown.code : ListToBand(*mi);
            break;
        case ParamConv::ScalesIndex:
            if (ri) *ri = *mi + 1;
            break;
        case ParamConv::FtacvTotalPoints:
            if (rf && *mi >= 0 && *mi < 4) *rf = kTotalPoints[*mi];
            break;
        case ParamConv::FtacvPointsPerSine:
            if (rf && *mi >= 0 && *mi < 7) *rf = kPointsPerSine[*mi];
            break;
        case ParamConv::CpChannelOption:
            p.AuxInputOn = 0;
            p.SecondChannelData = 0;
            if (*mi == 1) p.AuxInputOn = 1;
            if (*mi == 2) p.SecondChannelData = 1;
            break;
        case ParamConv::ConstOne:
            break;
    }
}

// Runs one class's dialog on the record. 0 when cancelled.
int RunCase(CParam23F& p, const Case& c, bool second) {
    const char* name = second ? c.second : c.first;
    if (c.before) c.before(p, second);
    CParam23F view = p;
    if (c.shown) c.shown(view, second);

    auto it = Registry().find(name);
    const ParamDialogClass* cls = it == Registry().end() ? nullptr : &it->second;
    std::unique_ptr<Dialog> dialog = cls && cls->create ? cls->create() : nullptr;
    bool exchangesSegments = false;
    int result = -1;  // a class that is not there is a dialog whose creation failed
    if (dialog) {
        std::vector<Shown> shown(cls->bindings.size());
        for (size_t k = 0; k < cls->bindings.size(); ++k)
            CopyIn(*dialog, cls->bindings[k], view, shown[k]);
        result = dialog->DoModal();
        if (result == IDCANCEL) return 0;
        for (size_t k = 0; k < cls->bindings.size(); ++k) {
            const ParamBinding& b = cls->bindings[k];
            CopyBack(*dialog, b, p, shown[k]);
            if (b.fField == &CParam23F::SweepSegments2 && b.dir != ParamDir::In)
                exchangesSegments = true;
        }
    }
    if (exchangesSegments) p.SweepSegments = p.SweepSegments2;
    if (c.after) c.after(p, second);
    return 1;
}

}  // namespace

void RegisterParamDialogClass(const std::string& name, ParamDialogClass cls) {
    Registry()[name] = std::move(cls);
}

void UnregisterParamDialogClass(const std::string& name) {
    Registry().erase(name);
}

std::vector<std::string> ParamDialogClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, cls] : Registry()) names.push_back(name);
    return names;
}

std::unique_ptr<Dialog> CreateParamDialog(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() || !it->second.create ? nullptr : it->second.create();
}

bool IsParamDialogRegistered(const std::string& name) {
    return Registry().count(name) != 0;
}

int CParam23F::EditTechniqueParams() {
    const Case* c = FindCase(TechniqueId);
    if (!c) {
        AfxMessageBox(Format(TechText::kInvalidTechnique, TechniqueId) + "\n\n" +
                          TechText::kReportTo + TechText::kContact,
                      MB_OK);
    } else {
        bool second = AltDialogs != 0 && c->second != nullptr;
        bool show = true;
        if (c->byModel) {
            second = InstrumentModel == 2610 || InstrumentModel == 2620;
            show = second || InstrumentModel == 2600;
        }
        if (show && !RunCase(*this, *c, second)) return 0;
    }
    SensitivityOfIndex(SensitivityIndex, Sensitivity);
    if (SensitivityIndex2 >= 0 && SensitivityIndex2 <= 11)
        SensitivityOfIndex(SensitivityIndex2, Sensitivity2);
    CheckParams();
    return 1;
}
