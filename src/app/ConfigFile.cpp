#include "app/ConfigFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AppTexts.h"
#include "app/ConfigRepair.h"
#include "app/DisplayFields.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "platform/BinaryFile.h"
#include "platform/Locations.h"
#include "platform/OwnFile.h"
#include "platform/Ui.h"
#include "platform/TextFormat.h"

namespace {

// Damaged-file bounds: a face name holds at most 31 characters, a string at most
// 131,071 (its byte count stays below 262,144).
constexpr int kMaxFaceChars = 31;
constexpr int32_t kStringBufferBytes = 262144;
constexpr size_t kMaxStringChars = 131071;

enum class Kind { Int, Color, Float, ZeroInt, ZeroFloat };
struct Slot {
    Kind kind;
    void* p;
};

// The fixed part after the signature and layout number, in file order.
std::vector<Slot> FixedSlots(const ConfigDocFields& d) {
    std::vector<Slot> s;
    s.reserve(300);
    auto i = [&](int* p) { s.push_back({Kind::Int, p}); };
    auto ia = [&](int* p, int n) {
        for (int k = 0; k < n; ++k) i(p + k);
    };
    auto f = [&](float* p) { s.push_back({Kind::Float, p}); };
    auto c = [&](COLORREF* p) { s.push_back({Kind::Color, p}); };
    auto zi = [&](int n) {
        for (int k = 0; k < n; ++k) s.push_back({Kind::ZeroInt, nullptr});
    };
    auto zf = [&](int n) {
        for (int k = 0; k < n; ++k) s.push_back({Kind::ZeroFloat, nullptr});
    };

    // clang-format off
    GraphSettings& g = GraphPrefs();
    for (int* p : {&g.printBaseline, &g.printHeader, &g.printAxis, &g.printParams,
                   &g.printResult, &g.showAxis, &g.showBaseline, &g.showHeader,
                   &g.showParams, &g.showResult, &g_bTextMemo, &g_bTextParameters,
                   &g_bTextResults, &g_bTextNumericData, &g_bTextNanoscopeHeader,
                   &g_bTextDigiSimFormat, &g_bTextExcel3D, &g_bTextImpedance3Col,
                   &g_bTextCharge, &g_bTextTime, &g_bTextMottSchottky, &g_bCathodicPositive,
                   &g_bPotentialAxisLeft, &g_bCurrentAxisUp, &g_bOverrideWarning,
                   &g_bSaveRetrieve, &g_bSaveTextToo, &g.xGrid, &g.yGrid,
                   &g_bReportPeakArea, &g_bReportPeakPotential, &g_bReportHalfPeakPotential,
                   &g_bReportPeakCurrent, &g.cursorLock, &g_bSmoothAfterRun,
                   &g_bReturnToOrigin, &g_bProbeOption, &g_bRotateDeposition, &g_bRotateQuiet,
                   &g_bRotateRun, &g_bRotateBetweenRuns, &g.eVsReference,
                   &g_bPurgeBetweenRuns, &g_bStirBetweenRuns, &g_bStirPurgeTogether,
                   &g_nStirLineLevel, d.m_bSimShowProfile, d.m_bSimEquilibrium,
                   d.m_bSimDimensionless, &g_nCfgReserved, &g_bCheckConnection,
                   &g_bExternalTrigger, &g_bCellOnBetweenRuns, &g_bReturnToInitE,
                   &g_bFourElectrodeMode})
        i(p);
    zi(1);
    ia(g_bMuxChannel, 64);
    for (int* p : {&g_bFanOnDuringRun, &g_bFanOnBetweenRuns, &g_bTextSegmentSeparator,
                   &g_bCheckComIdle, &g_bTextBatteryCP, &g_bTextChargeResetPerSegment,
                   &g_bTextCvSelectedSegments, &g_bAutoSave})
        i(p);
    zi(2);
    for (int* p : {&g_nXLabelStyle, &g_nYLabelStyle, &g_nComPort, &g_nLineFrequency,
                   &g_nDataLengthSetting, &g_nTextSeparator, &g_nTextSigFigures,
                   &g_nTextPointInterval})
        i(p);
    ia(g_nCurveLegend, 10);
    ia(g_nCurveSize, 10);
    i(&g_nGridStyle);
    i(&g_nAxisThickness);
    ia(g_nFontSize, 6);
    for (int* p : {&g_nInsertTextSize, &g_nYTitleRotation, d.m_nCvSimMode, d.m_nSimSystem,
                   d.m_nSimMechCount1, d.m_nSimMechCount2, &g_nScalesDuringRun, &g_nColorBar,
                   &g_nQuietCurrentDisplay, &g_iBaud, &g_nStaticDischargeMode,
                   &g_nTriggerPoint, &g_nWindowsLanguage, &g_nTextCompareLimit,
                   &g_nTextSegmentFrom, &g_nTextSegmentTo})
        i(p);
    zi(3);
    for (float* p : {&g.xScale, &g.yScale, d.m_fSimTemperature, &Disp::ElectrodeArea(*d.m_setup),
                     d.m_fSimResistance, d.m_fSimCapacitance, &Disp::QcmF0(*d.m_setup),
                     &Disp::Intensity(*d.m_setup), &g_fImpCheckRef1, &g_fImpCheckRef2,
                     &g_fImpCheckResult1, &g_fImpCheckResult2})
        f(p);
    zf(5);
    for (int k = 0; k < 14; ++k) {
        f(d.m_fSimTableA + k);
        f(d.m_fSimTableB + k);
        f(d.m_fSimTableC + k);
    }
    for (int k = 0; k < 10; ++k) {
        f(d.m_fSimTableD + k);
        f(d.m_fSimTableE + k);
    }
    for (COLORREF& cr : g_crCurve) c(&cr);
    for (COLORREF* p : {&g_crBackground, &g_crGrid, &g_crAxis, &g_crAxisLabel, &g_crAxisTitle,
                        &g_crHeader, &g_crParameter, &g_crResults, &g_crNumerical,
                        &g_crInsertText})
        c(p);
    for (COLORREF& cr : g_crCustom) c(&cr);
    // clang-format on
    return s;
}

LogFont* const kFonts[8] = {&g_lfAxisLabel, &g_lfAxisTitle, &g_lfHeader,    &g_lfParameter,
                            &g_lfResults,   &g_lfSpare,     &g_lfNumerical, &g_lfInsertText};

// Values a damaged or hand-edited file must not bring in.
void AfterRead(const void* p) {
    if (p == &g_bFourElectrodeMode) {
        g_bFourElectrodeMode = 0;  // always starts in three-electrode mode
    } else if (p == &g_nTextPointInterval) {
        if (g_nTextPointInterval > 1000 || g_nTextPointInterval < 1) g_nTextPointInterval = 1;
    } else if (p == &g_iBaud) {
        if (g_iBaud > 1 || g_iBaud < 0) g_iBaud = 0;
    }
}

std::u16string FaceUnits(const std::string& face) {
    std::u16string u = Utf8ToUtf16(face);
    if (u.size() > size_t(kMaxFaceChars)) u.resize(kMaxFaceChars);
    return u;
}

std::string UnitsUpToNul(const char16_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return Utf16ToUtf8(std::u16string(p, len));
}

// Reads one font record; false when the file ends or its count is damaged.
bool ReadFont(BinaryReader& r, LogFont& lf, int layout) {
    if (r.Remaining() < 18) return false;
    lf.height = r.I32();
    lf.width = r.I32();
    lf.escapement = r.I32();
    lf.orientation = r.I32();
    lf.weight = int((uint32_t(lf.weight) & 0xFFFF0000u) | r.U16());
    if (r.Remaining() < 4) return false;
    const int32_t n = r.I32();
    if (n < 0 || n > kMaxFaceChars) return false;
    const size_t bytes = layout == kCfgLegacyLayout ? size_t(n) : 2 * size_t(n);
    uint8_t raw[2 * kMaxFaceChars];
    if (!r.Bytes(raw, bytes)) return false;
    char16_t face[kMaxFaceChars + 1] = {};
    if (layout == kCfgLegacyLayout) {
        // The old layout stored n bytes of the name: they cover the start of the current
        // name, which is then ended at character n.
        const std::u16string cur = FaceUnits(lf.faceName);
        std::copy(cur.begin(), cur.end(), face);
        for (size_t k = 0; k < bytes; ++k) {
            char16_t& u = face[k / 2];
            u = (k % 2) ? char16_t((u & 0x00FF) | (raw[k] << 8)) : char16_t((u & 0xFF00) | raw[k]);
        }
    } else {
        for (int k = 0; k < n; ++k) face[k] = char16_t(raw[2 * k] | (raw[2 * k + 1] << 8));
    }
    face[n] = 0;
    lf.faceName = UnitsUpToNul(face, size_t(n));
    return true;
}

bool ReadTable(BinaryReader& r, int16_t* table, size_t entries) {
    uint8_t raw[224];
    if (!r.Bytes(raw, 2 * entries)) return false;
    for (size_t k = 0; k < entries; ++k) table[k] = int16_t(raw[2 * k] | (raw[2 * k + 1] << 8));
    return true;
}

// The extension block after the strings: the byte fields of the eight font records (which
// the records above leave out, so an italic or underlined style survived no restart), then
// the inserted-text display switch.
constexpr size_t kExtensionBytes = 8 * 8 + 4;

void WriteExtension(BinaryWriter& w) {
    for (const LogFont* lf : kFonts) {
        for (int v : {int(lf->italic), int(lf->underline), int(lf->strikeOut), lf->charSet,
                      lf->outPrecision, lf->clipPrecision, lf->quality, lf->pitchAndFamily})
            w.U8(uint8_t(v));
    }
    w.I32(g_bInsertTextDisplay);
}

// A file without the block (an older file, or one cut short) keeps the current values.
void ReadExtension(BinaryReader& r) {
    if (r.Remaining() < kExtensionBytes) return;
    for (LogFont* lf : kFonts) {
        uint8_t b[8];
        if (!r.Bytes(b, 8)) return;
        lf->italic = b[0] != 0;
        lf->underline = b[1] != 0;
        lf->strikeOut = b[2] != 0;
        lf->charSet = b[3];
        lf->outPrecision = b[4];
        lf->clipPrecision = b[5];
        lf->quality = b[6];
        lf->pitchAndFamily = b[7];
    }
    g_bInsertTextDisplay = r.I32() != 0 ? 1 : 0;
}

std::string* StringSlot(int k, const ConfigDocFields& d) {
    switch (k) {
        case 0:
            return &g_strDataFolder;
        case 1:
            return &g_strMacroText;
        case 2:
            return d.m_strMechanism;
        case 3:
            return &GraphPrefs().refElectrode;
        default:
            return &g_strFirmwarePath;
    }
}

// The texts StringSlot keeps, as a notice names them.
const char* const kStringNames[5] = {"data folder", "macro", "mechanism",
                                     "reference electrode name", "instrument program path"};
// Why a file is damaged when one of them holds a NUL: the text's name.
constexpr const char* kNulInText = "its stored %s holds a NUL character: the text after it was not read";

// Reads one string; false when the file ends or the count is damaged. A text is taken up to a
// NUL in it (`cut` then says so): the writer never stores one, so the file is damaged there.
bool ReadString(BinaryReader& r, std::string& out, bool& cut) {
    cut = false;
    if (r.Remaining() < 4) return false;
    const int32_t count = r.I32();
    if (count <= 0) return true;  // an empty entry keeps the current text
    if (count % 2 != 0 || count >= kStringBufferBytes || size_t(count) > r.Remaining())
        return false;
    std::vector<uint8_t> raw(static_cast<size_t>(count));
    if (!r.Bytes(raw.data(), raw.size())) return false;
    std::u16string u(raw.size() / 2, u'\0');
    for (size_t k = 0; k < u.size(); ++k) u[k] = char16_t(raw[2 * k] | (raw[2 * k + 1] << 8));
    cut = u.find(u'\0') != std::u16string::npos;
    out = UnitsUpToNul(u.data(), u.size());
    return true;
}

}  // namespace

ConfigDocFields ConfigFieldsOf(CEcDoc& doc) {
    ConfigDocFields f;
    f.m_bSimShowProfile = &doc.m_bSimShowProfile;
    f.m_bSimEquilibrium = &doc.m_bSimEquilibrium;
    f.m_bSimDimensionless = &doc.m_bSimDimensionless;
    f.m_nCvSimMode = &doc.m_nCvSimMode;
    f.m_nSimSystem = &doc.m_nSimSystem;
    f.m_nSimMechCount1 = &doc.m_nSimMechCount1;
    f.m_nSimMechCount2 = &doc.m_nSimMechCount2;
    f.m_fSimTemperature = &doc.m_fSimTemperature;
    f.m_fSimResistance = &doc.m_fSimResistance;
    f.m_fSimCapacitance = &doc.m_fSimCapacitance;
    f.m_fSimTableA = doc.m_fSimTableA;
    f.m_fSimTableB = doc.m_fSimTableB;
    f.m_fSimTableC = doc.m_fSimTableC;
    f.m_fSimTableD = doc.m_fSimTableD;
    f.m_fSimTableE = doc.m_fSimTableE;
    f.m_nSimCodes = doc.m_nSimCodes;
    f.m_nSimMatrix = doc.m_nSimMatrix;
    f.m_strMechanism = &doc.m_strMechanism;
    f.m_setup = &doc.NextRunParams(SetupWriter::Defaults);
    return f;
}

std::string ConfigFilePath() {
    return Locations::SettingsStem() + ".cfg";
}

int ReadConfigBytes(std::vector<uint8_t> bytes, const ConfigDocFields& doc, std::string* damage) {
    BinaryReader r(std::move(bytes));
    const int32_t signature = r.I32();
    if (!r.ok() || signature != g_nFileSignature) return 0;
    const int32_t layout = r.I32();
    if (!r.ok() || (layout != kCfgLayout && layout != kCfgLegacyLayout)) return 0;

    // A file that ends early, or whose counts are damaged, supplies the fields before that
    // point; the rest keep their current values. It is damaged all the same (2): the caller
    // keeps it aside and names it, so that the exit's write does not silently replace it.
    for (const Slot& s : FixedSlots(doc)) {
        if (r.Remaining() < 4) return kCfgDamaged;
        switch (s.kind) {
            case Kind::Int:
                *static_cast<int*>(s.p) = r.I32();
                break;
            case Kind::Color:
                *static_cast<COLORREF*>(s.p) = r.U32();
                break;
            case Kind::Float:
                *static_cast<float*>(s.p) = r.F32();
                break;
            case Kind::ZeroInt:
            case Kind::ZeroFloat:
                r.Skip(4);
                break;
        }
        AfterRead(s.p);
    }
    for (LogFont* lf : kFonts)
        if (!ReadFont(r, *lf, layout)) return kCfgDamaged;
    const bool legacy = layout == kCfgLegacyLayout;
    if (!ReadTable(r, doc.m_nSimCodes, legacy ? 5 : 10)) return kCfgDamaged;
    if (!ReadTable(r, doc.m_nSimMatrix, legacy ? 56 : 112)) return kCfgDamaged;
    for (int k = 0; k < 5; ++k) {
        bool cut = false;
        if (!ReadString(r, *StringSlot(k, doc), cut)) return kCfgDamaged;
        // The rest of the text stays in the file kept aside, never dropped without a word.
        if (cut) {
            if (damage) *damage = Format(kNulInText, kStringNames[k]);
            return kCfgDamaged;
        }
    }
    // Nothing after the strings is a file of the earlier layout; part of the block, or
    // bytes after it, a damaged one.
    if (r.Remaining() == 0) return 1;
    ReadExtension(r);
    return r.Remaining() == 0 ? 1 : kCfgDamaged;
}

int ReadConfigFile(const std::string& path, const ConfigDocFields& doc, std::string* why) {
    std::vector<uint8_t> bytes;
    FileOpenStatus status = FileOpenStatus::Ok;
    int error = 0;
    if (!ReadRegularFile(path, kSettingsFileLimit, bytes, &status, &error)) {
        if (why) {
            switch (status) {
            case FileOpenStatus::NotRegular:
                *why = error == EISDIR ? "it is a folder" : "it is not a regular file";
                break;
            case FileOpenStatus::TooLarge: *why = "it is far too large"; break;
            default: *why = std::strerror(error ? error : EIO); break;
            }
        }
        return 0;
    }
    std::string damage;
    const int read = ReadConfigBytes(std::move(bytes), doc, &damage);
    if (!read) {
        if (why) *why = "it is not a configuration file of this version of the program";
        return 0;
    }
    if (read == kCfgDamaged && why)
        *why = damage.empty() ? "it ends early, or holds bytes past its end" : damage;
    return read;
}

int LoadConfigFile(const std::string& path, const ConfigDocFields& doc, std::vector<std::string>& repaired,
                   std::string* why) {
    const int ok = ReadConfigFile(path, doc, why);
    repaired = ok ? RepairConfigValues(doc) : std::vector<std::string>();
    return ok;
}

bool SomethingAt(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

namespace {
// Moves the file aside as ".bad" and says so with `saidKept`, or with `saidNotKept` and the
// reason when it could not be moved.
std::string SetAside(const std::string& path, const std::string& why, const char* saidKept,
                     const char* saidNotKept) {
    std::string kept;
    const int error = MoveAside(path, ".bad", kept);
    const std::string text = error == 0 ? Format(saidKept, path.c_str(), why.c_str(), kept.c_str())
                                        : Format(saidNotKept, path.c_str(), why.c_str(), std::strerror(error));
    NoteConfigUnreadable(text);
    return kept;
}
}  // namespace

std::string SetAsideUnreadableConfig(const std::string& path, const std::string& why) {
    return SetAside(path, why, AppTexts::kConfigUnreadable, AppTexts::kConfigUnreadableKept);
}

std::string SetAsideDamagedConfig(const std::string& path, const std::string& why) {
    return SetAside(path, why, AppTexts::kConfigDamaged, AppTexts::kConfigDamagedKept);
}

std::vector<uint8_t> ConfigBytes(const ConfigDocFields& doc) {
    BinaryWriter w;
    w.Reserve(4096);
    w.I32(g_nFileSignature);
    w.I32(kCfgLayout);
    for (const Slot& s : FixedSlots(doc)) {
        switch (s.kind) {
            case Kind::Int:
                w.I32(*static_cast<const int*>(s.p));
                break;
            case Kind::Color:
                w.U32(*static_cast<const COLORREF*>(s.p));
                break;
            case Kind::Float:
                w.F32(ConfigFloatToStore(doc, static_cast<const float*>(s.p)));
                break;
            case Kind::ZeroInt:
                w.I32(0);
                break;
            case Kind::ZeroFloat:
                w.F32(0.0f);
                break;
        }
    }
    for (const LogFont* lf : kFonts) {
        w.I32(lf->height);
        w.I32(lf->width);
        w.I32(lf->escapement);
        w.I32(lf->orientation);
        w.U16(uint16_t(uint32_t(lf->weight) & 0xFFFF));
        const std::u16string face = FaceUnits(lf->faceName);
        w.I32(int32_t(face.size()));
        for (char16_t u : face) w.U16(uint16_t(u));
    }
    for (int k = 0; k < 10; ++k) w.I16(doc.m_nSimCodes[k]);
    for (int k = 0; k < 112; ++k) w.I16(doc.m_nSimMatrix[k]);
    for (int k = 0; k < 5; ++k) {
        std::u16string u = Utf8ToUtf16(*StringSlot(k, doc));
        if (u.size() > kMaxStringChars) {
            u.resize(kMaxStringChars);
            if (u.back() >= 0xD800 && u.back() <= 0xDBFF) u.pop_back();  // half a pair
        }
        w.I32(int32_t(2 * u.size()));
        for (char16_t c : u) w.U16(uint16_t(c));
    }
    WriteExtension(w);
    return std::move(w.Data());
}

int WriteConfigFile(const std::string& path, const ConfigDocFields& doc) {
    const std::vector<uint8_t> bytes = ConfigBytes(doc);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::string LoadOrCreateConfigFile(const ConfigDocFields& doc) {
    const std::string path = ConfigFilePath();
    std::vector<std::string> repaired;
    std::string why;
    if (!SomethingAt(path)) {
        WriteConfigFile(path, doc);
    } else if (const int read = LoadConfigFile(path, doc, repaired, &why); !read) {
        // What cannot be read is kept, never replaced by the defaults written over it.
        if (!SetAsideUnreadableConfig(path, why).empty()) WriteConfigFile(path, doc);
    } else if (read == kCfgDamaged) {
        if (!SetAsideDamagedConfig(path, why).empty()) WriteConfigFile(path, doc);
    } else if (!repaired.empty()) {
        WriteConfigFile(path, doc);
    }
    return path;
}

// ---- the document's entry points ----

int CEcDoc::ReadConfigFile() {
    std::vector<std::string> repaired;
    std::string why;
    const int ok = LoadConfigFile(m_strCfgPath, ConfigFieldsOf(*this), repaired, &why);
    if ((!ok && SomethingAt(m_strCfgPath)) || ok == kCfgDamaged) {
        // What cannot be read is kept beside, and the settings start from the values they
        // have in a new file (a damaged one's: those it held before the damage); nothing is
        // lost at the exit's write.
        const std::string kept = ok ? SetAsideDamagedConfig(m_strCfgPath, why)
                                    : SetAsideUnreadableConfig(m_strCfgPath, why);
        if (!kept.empty()) WriteConfigFile(1);
        if (CurrentDocHost().IsStartupComplete()) {
            const std::string notice = TakeConfigRepairNotice();
            MessageBeep(MB_ICONWARNING);
            ShowMessage(notice, AppTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
        }
    }
    m_cfgStatus.fullPath = m_strCfgPath;
    m_cfgStatus.exists = Locations::FileExists(m_strCfgPath);
    // The repaired values replace the damaged file at once, so the next start is clean.
    if (!repaired.empty()) {
        NoteConfigRepairs(repaired);
        WriteConfigFile(0);
    }
    return ok;
}

int CEcDoc::WriteConfigFile(int first) {
    // A later save goes where the document found (or made) its file.
    const std::string path = first ? m_strCfgPath : m_cfgStatus.fullPath;
    if (path.empty()) return 0;
    const int ok = ::WriteConfigFile(path, ConfigFieldsOf(*this));
    m_cfgStatus.fullPath = m_strCfgPath;
    m_cfgStatus.exists = Locations::FileExists(m_strCfgPath);
    return ok;
}
