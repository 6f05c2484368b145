#include "app/DisplayFields.h"
#include "datafile/DataFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "datafile/Crc32c.h"
#include "impsim/CircuitRecords.h"
#include "platform/BinaryFile.h"
#include "platform/FreshMemory.h"
#include "platform/TextFormat.h"
#include "techniques/M2360.h"
#include "techniques/SweepPlan.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace DataFileLayout;

namespace {

static_assert(kFixedSize == 1668, "fixed part of the data file");

// Section E: the three block fields, then eleven document words (SectionEWord).

// The setup-set fields of one group in setup order.
std::vector<const ParamField*> GroupFields(int group) {
    std::vector<const ParamField*> out;
    for (const ParamField* f : SetupParamFields())
        if (f->group == group) out.push_back(f);
    return out;
}

struct Groups {
    std::vector<const ParamField*> g[6];
    Groups() {
        for (int i = 1; i <= 5; ++i) g[i] = GroupFields(i);
    }
};
const Groups& FieldGroups() {
    static const Groups groups;
    return groups;
}

inline void Put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);  // the build targets little-endian machines only
}
inline uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline int32_t GetI32(const uint8_t* p) {
    return int32_t(Get32(p));
}

std::string* StringAt(CDataFile& r, int i) {
    std::string* s[kStringCount] = {&r.m_strTechShortName, &r.m_strTechLongName, &r.m_strHeader,
                                    &r.m_strNote,          &r.m_strGraphCaption1, &r.m_strGraphCaption2,
                                    &r.m_strGraphCaption3, &r.m_strGraphCaption4, &r.m_strSerialNumber,
                                    &r.m_strGraphCaption5};
    return s[i];
}

int32_t* SectionEWord(CDataFile& r, int i) {
    int32_t* w[kEUsed] = {&r.m_data.IrCompAuto, &r.m_data.RdeRunOn, &r.m_data.IrCompMethod,
                          &r.m_nGraphWordA,     &r.m_nGraphWordB,   &r.m_nGraphWordC,
                          &r.m_nGraphWordD,     &r.m_nGraphWordE,   &r.m_nFileWord1,
                          &r.m_nFileWord2,      &r.m_iImpFit_Be,    &r.m_iImpFit_End,
                          &r.m_iVtkZplotType,   &r.m_bVtkProjectionsOnly};
    return w[i];
}

// The fixed part after the header: groups 1 to 5 and section E.
void EncodeFixed(const CDataFile& rec, uint8_t* out) {
    std::memset(out, 0, kFixedSize - kHeaderSize);
    const Groups& G = FieldGroups();
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&rec.m_data);
    const uint32_t offs[6] = {0, kOffG1, kOffG2, kOffG3, kOffG4, kOffG5};
    for (int g = 1; g <= 5; ++g)
        for (size_t i = 0; i < G.g[g].size(); ++i)
            std::memcpy(out + offs[g] - kHeaderSize + 4 * i, block + G.g[g][i]->offset, 4);
    Put32(out + kOffG2 - kHeaderSize + 4 * 82, uint32_t(rec.m_nRomVersion));
    Put32(out + kOffG2 - kHeaderSize + 4 * 83, uint32_t(rec.m_nProgVersion));
    CDataFile& r = const_cast<CDataFile&>(rec);
    uint8_t* e = out + kOffE - kHeaderSize;
    for (int i = 0; i < kEUsed; ++i) Put32(e + 4 * i, uint32_t(*SectionEWord(r, i)));
    for (int i = 0; i < kEWords - kEUsed; ++i) Put32(e + 4 * (kEUsed + i), uint32_t(rec.m_reserved[i]));
}

void DecodeFixed(const uint8_t* in, CDataFile& rec) {
    const Groups& G = FieldGroups();
    uint8_t* block = reinterpret_cast<uint8_t*>(&rec.m_data);
    const uint32_t offs[6] = {0, kOffG1, kOffG2, kOffG3, kOffG4, kOffG5};
    for (int g = 1; g <= 5; ++g)
        for (size_t i = 0; i < G.g[g].size(); ++i)
            std::memcpy(block + G.g[g][i]->offset, in + offs[g] - kHeaderSize + 4 * i, 4);
    rec.m_nRomVersion = GetI32(in + kOffG2 - kHeaderSize + 4 * 82);
    rec.m_nProgVersion = GetI32(in + kOffG2 - kHeaderSize + 4 * 83);
    const uint8_t* e = in + kOffE - kHeaderSize;
    for (int i = 0; i < kEUsed; ++i) *SectionEWord(rec, i) = GetI32(e + 4 * i);
    for (int i = 0; i < kEWords - kEUsed; ++i) rec.m_reserved[i] = GetI32(e + 4 * (kEUsed + i));
}

// ---- writing ---------------------------------------------------------------------------

// Streams the body through the checksum into the handle: small fields gathered in 64 KiB,
// arrays from where they are in blocks that stay in the cache between the checksum and the
// copy into the file, so each array is read from memory once.
class BodyWriter {
public:
    explicit BodyWriter(DataFileHandle& out) : m_out(out) { m_buf.reserve(kChunk); }
    void Put(const void* p, size_t n) {
        if (n >= kChunk) {
            Flush();
            const uint8_t* b = static_cast<const uint8_t*>(p);
            for (size_t at = 0; at < n; at += kBlock) Emit(b + at, std::min(kBlock, n - at));
            return;
        }
        if (m_buf.size() + n > kChunk) Flush();
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_buf.insert(m_buf.end(), b, b + n);
    }
    void U32(uint32_t v) { Put(&v, 4); }
    void I32(int32_t v) { Put(&v, 4); }
    void F32(float v) { Put(&v, 4); }
    void Str(const std::string& s) {
        std::u16string u = Utf8ToUtf16(s);
        if (u.size() > kMaxStringUnits) u.resize(kMaxStringUnits);
        U32(uint32_t(u.size()));
        Put(u.data(), u.size() * 2);
    }
    void Flush() {
        if (!m_buf.empty()) Emit(m_buf.data(), m_buf.size());
        m_buf.clear();
    }
    bool ok() const { return m_ok; }
    uint32_t crc() const { return m_crc; }
    uint64_t size() const { return m_size; }

private:
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr size_t kBlock = 256 * 1024;
    void Emit(const void* p, size_t n) {
        if (!m_ok) return;
        m_crc = Crc32cUpdate(m_crc, p, n);
        m_size += n;
        if (!m_out.Write(p, n)) m_ok = false;
    }
    DataFileHandle& m_out;
    std::vector<uint8_t> m_buf;
    uint32_t m_crc = 0;
    uint64_t m_size = 0;
    bool m_ok = true;
};

uint32_t Flags(const CDataFile& r) {
    return (r.m_bStoreX ? kFlagStoredX : 0) | (r.m_bHasCircuit ? kFlagCircuit : 0) |
           (r.m_bHasCvFit ? kFlagCvFit : 0);
}

}  // namespace

int DataFileGate(int techniqueId) {
    CM2360 gate;
    gate.m_nTechnique = techniqueId;
    return gate.IsListedTechnique();
}

const char* DataFileStatusText(DataFileStatus s) {
    switch (s) {
        case DataFileStatus::Ok: return "";
        case DataFileStatus::Newer: return DataFileTexts::kNewerVersion;
        case DataFileStatus::Gated: return DataFileTexts::kGatedTechnique;
        case DataFileStatus::TooLarge: return DataFileTexts::kTooManyPoints;
        case DataFileStatus::NoMemory: return DataFileTexts::kNoMemory;
        case DataFileStatus::PointsPastTheSweep: return DataFileTexts::kPointsPastTheSweep;
        case DataFileStatus::NotProper:
        case DataFileStatus::Older:
        case DataFileStatus::Unreadable: break;
    }
    return DataFileTexts::kNotProperDataFile;
}

std::string DataFileStatusText(DataFileStatus s, int32_t version) {
    if (s != DataFileStatus::Older) return DataFileStatusText(s);
    return Format(DataFileTexts::kOlderVersionFormat, int(version), int(kVersion));
}

std::string DataFileStatusText(DataFileStatus s, int32_t version, const std::string& path,
                               const std::string& why) {
    std::string text = DataFileStatusText(s, version);
    if (!path.empty()) {
        // "Not a proper data file." says it of the file named under it; a warning about a file
        // that opens names it first.
        if (s == DataFileStatus::NotProper || s == DataFileStatus::Unreadable) text += "\n" + path;
        if (s == DataFileStatus::PointsPastTheSweep) text = path + "\n" + text;
    }
    if (!why.empty()) text += "\n\n" + why;
    return text;
}

long StoredValuesPerArray(const EcParamBlock& p) {
    int k = 1;
    if (p.TechniqueId == TechniqueId::Impedance)
        k = 4;  // room for the fitted curve
    else if (Disp::SpectrumDisplay(p))
        k = 3;
    else if (p.TechniqueId == TechniqueId::Be || p.TechniqueId == TechniqueId::ImpedanceTime ||
             p.TechniqueId == TechniqueId::ImpedancePotential || Disp::SecondChannel(p) ||
             Disp::AuxSignalRecording(p) || Disp::QcmFlag(p))
        k = 2;
    else if (p.TechniqueId == TechniqueId::Cv && Disp::FittedData(p))
        k = 2;  // the fitted curve at [N, 2N)
    return p.PointCount > 0 ? long(k) * p.PointCount : 0;
}

DataArrays ArraysOf(const CDataFile& rec) {
    return {rec.m_rawX.data(), rec.m_rawX.size(), rec.m_rawY.data(), rec.m_rawY.size(),
            rec.m_rawAux.data(), rec.m_rawAux.size()};
}

int WriteDataFile(const CDataFile& rec, DataFileHandle& out) {
    return WriteDataFile(rec, ArraysOf(rec), out);
}

int WriteDataFile(const CDataFile& rec, const DataArrays& arrays, DataFileHandle& out) {
    if (out.GetMode() != DataFileHandle::kWrite) return 0;
    const uint32_t flags = Flags(rec);
    // The header's place; it is written last, when the size and checksum are known.
    uint8_t header[kHeaderSize] = {};
    if (!out.Write(header, kHeaderSize)) return 0;

    BodyWriter w(out);
    uint8_t fixed[kFixedSize - kHeaderSize];
    EncodeFixed(rec, fixed);
    w.Put(fixed, sizeof fixed);
    CDataFile& r = const_cast<CDataFile&>(rec);
    for (int i = 0; i < kStringCount; ++i) w.Str(*StringAt(r, i));
    w.Put(arrays.x, arrays.nx * 4);
    w.Put(arrays.y, arrays.ny * 4);
    w.Put(arrays.aux, arrays.naux * 4);
    for (const std::vector<std::string>* list : {&rec.m_overlayFiles, &rec.m_parallelFiles}) {
        const size_t m = std::min<size_t>(list->size(), kMaxListEntries);
        w.U32(uint32_t(m));
        for (size_t i = 0; i < m; ++i) w.Str((*list)[i]);
    }
    w.U32(uint32_t(std::clamp(rec.m_nAnnotationCount, 0, kAnnotationSlots)));
    for (const DataAnnotation& a : rec.m_annotations) {
        w.I32(a.kind);
        w.I32(a.rotation);
        w.F32(a.x);
        w.F32(a.y);
        w.Str(a.text);
    }
    if (flags & kFlagCircuit) {
        w.I32(rec.m_nElementCount);
        w.I32(rec.m_nWireCount);
        w.Put(rec.m_elementRecords.data(), size_t(rec.m_nElementCount) * kElementRecordSize);
        w.Put(rec.m_wireRecords.data(), size_t(rec.m_nWireCount) * kWireRecordSize);
    }
    if (flags & kFlagCvFit) {
        w.F32(rec.m_fitError);
        w.F32(rec.m_cvFitError);
        w.U32(std::min<uint32_t>(rec.m_nFitSteps, kFitSteps));
        w.Put(rec.m_fitKfKo, sizeof rec.m_fitKfKo);
        w.Put(rec.m_fitKbEo, sizeof rec.m_fitKbEo);
        w.Put(rec.m_fitAlpha, sizeof rec.m_fitAlpha);
        w.Put(rec.m_stepTexts, sizeof rec.m_stepTexts);
        w.Str(rec.m_strMechanism);
    }
    w.U32(kEndTag);
    w.Flush();
    if (!w.ok()) return 0;

    Put32(header + 0, uint32_t(kTypeCode));
    Put32(header + 4, uint32_t(kVersion));
    Put32(header + 8, kTag);
    Put32(header + 12, kHeaderSize);
    const uint64_t total = kHeaderSize + w.size();
    std::memcpy(header + 16, &total, 8);
    Put32(header + 24, w.crc());
    Put32(header + 28, flags);
    Put32(header + 32, uint32_t(rec.m_data.TechniqueId));
    Put32(header + 36, uint32_t(rec.m_data.PointCount));
    Put32(header + 40, uint32_t(arrays.nx));
    Put32(header + 44, uint32_t(arrays.ny));
    Put32(header + 48, uint32_t(arrays.naux));
    return out.Write(header, kHeaderSize, 0);
}

std::vector<uint8_t> DataFileBytes(const CDataFile& rec) {
    DataFileHandle h;
    h.Open("", DataFileHandle::kWrite);  // empty path: memory
    WriteDataFile(rec, h);
    return std::move(h.Bytes());
}

// ---- reading ---------------------------------------------------------------------------

namespace {

// A stored value as a message shows it ("nan", "-inf", "1e+09").
std::string Shown(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// The values the display divides by, folds with or counts through: a stored NaN or infinity
// would travel into every derivation of the data set. The first one that is no number is
// named in `why`, by the name the parameter lines give it.
bool ScalesAreNumbers(const EcParamBlock& p, std::string& why) {
    const struct {
        const char* name;
        float value;
    } values[] = {{"Init E", p.InitE},
                  {"Final E", p.FinalE},
                  {"High E", p.HighE},
                  {"Low E", p.LowE},
                  {"Center E", p.CenterE},
                  {"Scan Rate", p.ScanRate},
                  {"Incr E", p.IncrE},
                  {"Init P/N", p.InitPN},
                  {"Segments", Disp::Segments(p)},
                  {"Sample Interval", p.SampleInterval},
                  {"Sensitivity", p.Sensitivity},
                  {"Quiet Time", p.QuietTime},
                  {"Pulse Width", p.PulseWidth},
                  {"Amplitude", p.Amplitude},
                  {"Run Time", Disp::RunDuration(p)},
                  {"Frequency", p.Frequency},
                  {"Low Frequency", p.LowFreq},
                  {"High Frequency", p.HighFreq}};
    for (const auto& v : values)
        if (!std::isfinite(v.value)) {
            why = Format(DataFileTexts::kFieldNotANumber, v.name, Shown(v.value).c_str());
            return false;
        }
    return true;
}

// A segment or step count larger than the largest arrays hold describes no data the
// program can have recorded; read on, it would drive listings and conversions past any end.
bool CountsFit(const EcParamBlock& p, std::string& why) {
    if (std::fabs(Disp::Segments(p)) <= float(kMaxPoints)) return true;
    why = Format(DataFileTexts::kCountBeyondArrays, "Segments", Shown(Disp::Segments(p)).c_str(),
                 int(kMaxPoints));
    return false;
}

class BodyReader {
public:
    BodyReader(BinaryReader& in, bool crc) : m_in(in), m_useCrc(crc) {}
    bool Get(void* p, size_t n) {
        if (!m_ok || n > m_in.Remaining() || !m_in.Bytes(p, n)) return m_ok = false;
        if (m_useCrc) m_crc = Crc32cUpdate(m_crc, p, n);
        return true;
    }
    uint32_t U32() {
        uint32_t v = 0;
        Get(&v, 4);
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        float v = 0;
        Get(&v, 4);
        return v;
    }
    bool Str(std::string& out) {
        const uint32_t n = U32();
        if (!m_ok || n > kMaxStringUnits || size_t(n) * 2 > m_in.Remaining()) return m_ok = false;
        std::u16string u(n, u'\0');
        if (!Get(u.data(), size_t(n) * 2)) return false;
        out = Utf16ToUtf8(u);
        return true;
    }
    bool Fail() { return m_ok = false; }
    bool ok() const { return m_ok; }
    size_t Remaining() const { return m_in.Remaining(); }
    uint32_t crc() const { return m_crc; }

private:
    BinaryReader& m_in;
    bool m_useCrc;
    bool m_ok = true;
    uint32_t m_crc = 0;
};

// Reads count floats into out without clearing the array first (a cleared array of 64 MiB
// costs as much as reading it). The values pass through a buffer small enough to stay in the
// cache, where the checksum reads them, and are appended: the array only ever holds values
// the file gave, and a short file leaves a record the caller discards.
bool FloatsInto(BodyReader& b, std::vector<float>& out, uint32_t count) {
    constexpr size_t kChunk = 64 * 1024;  // floats: 256 KiB, more than the reader's window
    out.clear();
    out.reserve(count);
    // A large array comes fresh from the system: its pages are made in one call rather than
    // one fault each as the values are copied in (half the load time at 16M points).
    if (count >= kChunk) MakePagesPresent(out.data(), size_t(count) * sizeof(float));
    const size_t chunk = std::min<size_t>(count, kChunk);
    if (chunk == 0) return b.ok();
    const std::unique_ptr<float[]> buf(new float[chunk]);
    for (size_t left = count; left > 0;) {
        const size_t k = std::min(left, chunk);
        if (!b.Get(buf.get(), k * sizeof(float))) return false;
        out.insert(out.end(), buf.get(), buf.get() + k);
        left -= k;
    }
    return true;
}

// Reads count floats for a sink, through a buffer small enough to stay in the cache while the
// checksum reads it and the sink takes it. `kept` turns false when the sink could not keep them.
bool FloatsInto(BodyReader& b, ValueSink& into, int which, uint32_t count, float* buf, size_t chunk,
                bool& kept) {
    for (size_t left = count; left > 0;) {
        const size_t k = std::min(left, chunk);
        if (!b.Get(buf, k * sizeof(float))) return false;
        if (!into.Take(which, buf, k)) return kept = false;
        left -= k;
    }
    return b.ok();
}

bool ListOk(BodyReader& b, std::vector<std::string>& list) {
    const uint32_t m = b.U32();
    if (!b.ok() || m > kMaxListEntries || size_t(m) * 4 > b.Remaining()) return b.Fail();
    list.resize(m);
    for (std::string& s : list)
        if (!b.Str(s)) return false;
    return true;
}

DataFileStatus ReadBody(BinaryReader& in, CDataFile& rec, const DataReadOptions& opt) {
    if (!in.ok() || in.Size() < kFixedSize) return DataFileStatus::NotProper;
    uint8_t h[kHeaderSize];
    if (!in.Bytes(h, kHeaderSize)) return DataFileStatus::NotProper;
    if (GetI32(h) != opt.signature) return DataFileStatus::NotProper;
    const int32_t version = GetI32(h + 4);
    if (version > kVersion) return DataFileStatus::Newer;
    rec.m_nFileVersion = version;
    // The versions this program's kind of file has had; anything else is no version at all.
    if (version >= 1 && version < kVersion) return DataFileStatus::Older;
    if (version < kVersion) return DataFileStatus::NotProper;
    uint64_t size;
    std::memcpy(&size, h + 16, 8);
    const uint32_t flags = Get32(h + 28), crc = Get32(h + 24);
    const int32_t technique = GetI32(h + 32), N = GetI32(h + 36);
    const uint32_t Nx = Get32(h + 40), Ny = Get32(h + 44), Na = Get32(h + 48);
    if (Get32(h + 8) != kTag || Get32(h + 12) != kHeaderSize || size != in.Size() ||
        (flags & ~kKnownFlags) != 0 || N < 0 || uint32_t(N) > kMaxPoints ||
        uint64_t(Nx) > 4ull * uint64_t(N) || uint64_t(Ny) > 4ull * uint64_t(N) ||
        uint64_t(Na) > 2ull * uint64_t(N))
        return DataFileStatus::NotProper;
    // Every writer stores at least N values in both arrays: fewer would show as invented zeros.
    if (Nx < uint32_t(N) || Ny < uint32_t(N)) return DataFileStatus::NotProper;
    for (int i = 52; i < 64; ++i)
        if (h[i]) return DataFileStatus::NotProper;
    // The smallest body these counts allow must be there before anything is allocated.
    const uint64_t least = uint64_t(kFixedSize) + 4ull * (uint64_t(Nx) + Ny + Na) +
                           4ull * kStringCount + 8 + 4 + kAnnotationSlots * 20ull + 4;
    if (least > size) return DataFileStatus::NotProper;
    if (opt.capacity > 0 && (long(Nx) > opt.capacity || long(Ny) > opt.capacity))
        return DataFileStatus::TooLarge;

    BodyReader b(in, opt.checkCrc);
    uint8_t fixed[kFixedSize - kHeaderSize];
    if (!b.Get(fixed, sizeof fixed)) return DataFileStatus::NotProper;
    DecodeFixed(fixed, rec);
    if (rec.m_data.TechniqueId != technique || rec.m_data.PointCount != N)
        return DataFileStatus::NotProper;
    std::string why;
    if (!ScalesAreNumbers(rec.m_data, why) || !CountsFit(rec.m_data, why)) {
        if (opt.why) *opt.why = why;
        return DataFileStatus::NotProper;
    }
    for (int i = 0; i < kStringCount; ++i)
        if (!b.Str(*StringAt(rec, i))) return DataFileStatus::NotProper;
    try {
        // The checks above keep both counts within the capacity the arrays were made for.
        const bool placed = opt.into && opt.capacity > 0;
        if (placed) {
            const size_t chunk = std::min<size_t>(std::max(Nx, Ny), 64 * 1024);  // 256 KiB
            const std::unique_ptr<float[]> buf(new float[std::max<size_t>(chunk, 1)]);
            bool kept = true;
            if (!FloatsInto(b, *opt.into, 0, Nx, buf.get(), chunk, kept) ||
                !FloatsInto(b, *opt.into, 1, Ny, buf.get(), chunk, kept))
                return kept ? DataFileStatus::NotProper : DataFileStatus::NoMemory;
            rec.m_nPlacedX = Nx;
            rec.m_nPlacedY = Ny;
        } else if (!FloatsInto(b, rec.m_rawX, Nx) || !FloatsInto(b, rec.m_rawY, Ny)) {
            return DataFileStatus::NotProper;
        }
        if (!FloatsInto(b, rec.m_rawAux, Na)) return DataFileStatus::NotProper;
    } catch (const std::bad_alloc&) {
        return DataFileStatus::NoMemory;
    }
    if (!ListOk(b, rec.m_overlayFiles) || !ListOk(b, rec.m_parallelFiles))
        return DataFileStatus::NotProper;
    const uint32_t count = b.U32();
    if (!b.ok() || count > uint32_t(kAnnotationSlots)) return DataFileStatus::NotProper;
    rec.m_nAnnotationCount = int(count);
    for (DataAnnotation& a : rec.m_annotations) {
        a.kind = b.I32();
        a.rotation = b.I32();
        a.x = b.F32();
        a.y = b.F32();
        if (!b.Str(a.text)) return DataFileStatus::NotProper;
    }
    rec.m_bStoreX = (flags & kFlagStoredX) ? 1 : 0;
    rec.m_bHasCircuit = (flags & kFlagCircuit) ? 1 : 0;
    rec.m_bHasCvFit = (flags & kFlagCvFit) ? 1 : 0;
    if (rec.m_bHasCircuit) {
        const int32_t E = b.I32(), W = b.I32();
        if (!b.ok() || E < kMinElements || E > kMaxElements || W < 0 || W > kMaxWires ||
            uint64_t(E) * kElementRecordSize + uint64_t(W) * kWireRecordSize > b.Remaining())
            return DataFileStatus::NotProper;
        rec.m_nElementCount = E;
        rec.m_nWireCount = W;
        rec.m_elementRecords.resize(size_t(E) * kElementRecordSize);
        rec.m_wireRecords.resize(size_t(W) * kWireRecordSize);
        if (!b.Get(rec.m_elementRecords.data(), rec.m_elementRecords.size()) ||
            !b.Get(rec.m_wireRecords.data(), rec.m_wireRecords.size()) ||
            !ValidateCircuitBytes(rec.m_elementRecords.data(), E, rec.m_wireRecords.data(), W))
            return DataFileStatus::NotProper;
    }
    if (rec.m_bHasCvFit) {
        rec.m_fitError = b.F32();
        rec.m_cvFitError = b.F32();
        rec.m_nFitSteps = b.U32();
        if (!b.ok() || rec.m_nFitSteps > uint32_t(kFitSteps)) return DataFileStatus::NotProper;
        if (!b.Get(rec.m_fitKfKo, sizeof rec.m_fitKfKo) || !b.Get(rec.m_fitKbEo, sizeof rec.m_fitKbEo) ||
            !b.Get(rec.m_fitAlpha, sizeof rec.m_fitAlpha) ||
            !b.Get(rec.m_stepTexts, sizeof rec.m_stepTexts) || !b.Str(rec.m_strMechanism))
            return DataFileStatus::NotProper;
    }
    if (b.U32() != kEndTag || !b.ok() || b.Remaining() != 0) return DataFileStatus::NotProper;
    if (opt.checkCrc && b.crc() != crc) return DataFileStatus::NotProper;
    if (opt.gate && !opt.gate(technique)) return DataFileStatus::Gated;
    if (!SweepPlanHoldsThePoints(rec.m_data)) return DataFileStatus::PointsPastTheSweep;
    return DataFileStatus::Ok;
}

}  // namespace

// A sweep's values plan its segments, by which the plot and the listing show its points. A
// run that stopped early holds fewer points than its plan; one that ran holds its plan and a
// few more: a segment's second end point, the vertex a hold repeats, and their copies in an
// interpolated data set. Far more points than that were not recorded under these values:
// their segments would say nothing true of them. Rows that no plan describes (a reversed
// sweep, imported rows) are shown whole, and so are the points of values that plan nothing
// (no positive sample interval, High E not above Low E): they have no segments to disagree
// with. Nor has a spectrum kept in place of the sweep (Fourier Spectrum with the override): its
// points are frequencies, which the sweep's values never planned.
bool SweepPlanHoldsThePoints(const EcParamBlock& p) {
    if (Disp::ScanReversed(p) || Disp::SpectrumDisplay(p) || p.PointCount <= 0 ||
        !TechniqueSets::kSweepModes.Has(p.TechniqueId))
        return true;
    const SweepPlan plan = PlanSweep(p.InitE, p.HighE, p.LowE, p.InitPN, p.SampleInterval);
    if (!plan.valid || !(plan.width > 0)) return true;
    const long last = LastPlannedSegment(Disp::Segments(p));
    long end = 0;
    return !SweepSegmentEnd(plan, last, end) || end + end / 32 + last + 2 >= long(p.PointCount);
}


DataFileStatus ReadDataFile(BinaryReader& in, CDataFile& out, const DataReadOptions& opt) {
    CDataFile rec;
    DataFileStatus s;
    try {
        s = ReadBody(in, rec, opt);
    } catch (const std::bad_alloc&) {
        s = DataFileStatus::NoMemory;
    }
    out.m_nFileVersion = rec.m_nFileVersion;  // an older file's message names it
    // A sweep of more points than its values plan is whole all the same: the caller shows it
    // without segments.
    if (s != DataFileStatus::Ok && s != DataFileStatus::PointsPastTheSweep) return s;
    // The caller's settings stay; everything the file holds replaces the record's data.
    rec.m_bLoading = out.m_bLoading;
    rec.m_nSignature = out.m_nSignature;
    rec.m_bShowErrors = out.m_bShowErrors;
    rec.m_nCapacity = out.m_nCapacity;
    rec.m_pInto = out.m_pInto;
    out = std::move(rec);
    return s;
}

DataFileStatus ReadDataFile(const uint8_t* data, size_t size, CDataFile& out,
                            const DataReadOptions& opt) {
    BinaryReader in(std::vector<uint8_t>(data, data + size));
    return ReadDataFile(in, out, opt);
}
