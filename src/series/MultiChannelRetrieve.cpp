#include "series/MultiChannelRetrieve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/DisplayFields.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "datafile/RunLogRetrieve.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileTable.h"
#include "platform/BinaryFile.h"
#include "platform/Ui.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace mclog {

namespace {
constexpr int kModeWord35 = 23;  // file word of mode word 35; mode words 35..49 follow
constexpr int kLayoutWord = 65, kPointsWord = 61, kTechniqueWord = 7;

// A reader of whole records: a record is taken only when all its values are there.
class Records {
public:
    Records(const uint8_t* data, size_t size, size_t offset)
        : m_r(offset < size ? std::vector<uint8_t>(data + offset, data + size) : std::vector<uint8_t>()) {}
    bool Next(float* values, int count) {
        if (m_r.Remaining() < size_t(count) * 4) return false;
        for (int v = 0; v < count; ++v) values[v] = m_r.F32();
        return true;
    }

private:
    BinaryReader m_r;
};

bool AllZero(const float* v, int count) {
    for (int i = 0; i < count; ++i)
        if (v[i] != 0.0f) return false;
    return true;
}

// Averages groups of `stride` records into the next index and halves the arrays whenever
// they fill, so any number of records fits. `sections` values per channel (1 or 2), each
// section `span` long, stored at section * span + k.
struct Averager {
    Points& out;
    std::vector<int> channels;  // 0-based
    int sections;
    long span;
    long k = 0, stride = 1, countdown = 1;
    std::vector<double> sums;
    Averager(Points& o, std::vector<int> ch, int sec, long sp)
        : out(o), channels(std::move(ch)), sections(sec), span(sp),
          sums(channels.size() * size_t(sec), 0.0) {}

    // One record: X then `sections` values per channel. Returns the points held so far.
    long Add(float x, const float* values) {
        for (size_t c = 0; c < sums.size(); ++c) sums[c] += values[c];
        if (--countdown > 0) return -1;
        out.x[size_t(k)] = x;
        for (size_t c = 0; c < channels.size(); ++c)
            for (int s = 0; s < sections; ++s)
                out.y[channels[c]][size_t(s * span + k)] = float(sums[c * size_t(sections) + size_t(s)] / double(stride));
        if (k == span - 1) {
            const long half = span / 2;
            for (long q = 0; q < half; ++q) {
                out.x[size_t(q)] = out.x[size_t(2 * q + 1)];
                for (int ch : channels)
                    for (int s = 0; s < sections; ++s) {
                        std::vector<float>& y = out.y[ch];
                        const size_t base = size_t(s * span);
                        y[base + size_t(q)] = (y[base + size_t(2 * q)] + y[base + size_t(2 * q + 1)]) / 2;
                    }
            }
            k = half - 1;
            stride *= 2;
        }
        std::fill(sums.begin(), sums.end(), 0.0);
        countdown = stride;
        ++k;
        return k;
    }
};
}  // namespace

Family FamilyOf(int technique) {
    return TechniqueCatalogue::Row(technique).channelLog;
}

float Header::Real(int w) const {
    float f = 0;
    if (w >= 0 && w < kHeaderWords) std::memcpy(&f, &word[w], 4);
    return f;
}

bool ParseHeader(const uint8_t* data, size_t size, Header& out) {
    if (!data || size < size_t(kHeaderWords) * 4) return false;
    Header h;
    BinaryReader r(std::vector<uint8_t>(data, data + size_t(kHeaderWords) * 4));
    for (int w = 0; w < kHeaderWords; ++w) h.word[w] = r.I32();
    h.version = h.word[0];
    h.technique = h.word[kTechniqueWord];
    h.layout = h.word[kLayoutWord];
    h.headerPoints = h.word[kPointsWord];
    const auto mode = [&](int ordinal) { return h.word[kModeWord35 + ordinal - 35]; };
    if (mode(35)) h.channels |= 1;
    for (int k = 2; k <= 8; ++k)
        if (mode(34 + k) || mode(41 + k)) h.channels |= 1 << (k - 1);
    h.pointsOffset = size_t(kHeaderWords) * 4;
    if (h.technique == kSegmentTechnique) {
        if (size < h.pointsOffset + 48) return false;
        BinaryReader s(std::vector<uint8_t>(data + h.pointsOffset, data + h.pointsOffset + 48));
        for (int i = 0; i < 12; ++i) h.segmentLength[i] = s.I32();
        h.pointsOffset += 48;
    }
    // Boundaries are running sums of the lengths, held to what an int carries.
    long long sum = 0;
    for (int i = 0; i < 12; ++i) {
        sum = std::clamp<long long>(sum + h.segmentLength[i], INT32_MIN, INT32_MAX);
        h.segmentBoundary[i] = int(sum);
    }
    out = h;
    return true;
}

void ReadPoints(const uint8_t* data, size_t size, const Header& h, long capacity, Points& out) {
    const long L = std::max<long>(capacity, 0);
    out.x.assign(size_t(L), 0.0f);
    std::vector<int> channels;
    for (int c = 0; c < 8; ++c) {
        if (h.channels & (1 << c)) {
            out.y[c].assign(size_t(L), 0.0f);
            channels.push_back(c);
        } else {
            out.y[c].clear();
        }
    }
    out.n = 0;
    if (h.layout != 0 && h.layout != 1) return;  // an unknown layout holds no points we can read
    const Family family = FamilyOf(h.technique);
    const int per = family == Family::ThreeSection ? 3 : family == Family::TwoSection ? 2 : 1;
    // Each section of a multi-section set holds at most this many points.
    const long span = family == Family::ThreeSection ? L / 3 : family == Family::TwoSection ? L / 2 : L;
    Records rec(data, size, h.pointsOffset);
    const int chCount = int(channels.size());
    std::vector<float> v(size_t(1 + per * std::max(chCount, 1)));

    if (family == Family::Plain || family == Family::ThreeSection) {
        const auto store = [&](long i, int ch, const float* vals) {
            for (int s = 0; s < per; ++s) out.y[ch][size_t(s * span + i)] = vals[s];
        };
        if (h.layout == 0) {
            for (long i = 0; i < span && chCount > 0 && rec.Next(v.data(), 1 + per * chCount); ++i) {
                out.x[size_t(i)] = v[0];
                for (int c = 0; c < chCount; ++c) store(i, channels[size_t(c)], &v[size_t(1 + per * c)]);
                out.n = int(i + 1);
            }
        } else {
            bool ended = false;
            for (int c = 0; c < chCount && !ended; ++c) {
                for (long i = 0; i < span; ++i) {
                    if (!rec.Next(v.data(), 1 + per)) {
                        ended = true;
                        break;
                    }
                    if (AllZero(v.data(), 1 + per)) break;
                    out.x[size_t(i)] = v[0];
                    store(i, channels[size_t(c)], &v[1]);
                    if (c == 0) out.n = int(i + 1);
                }
            }
        }
        if (family == Family::ThreeSection) {
            // The sections follow one another, n points each.
            const size_t n = size_t(out.n);
            for (size_t i = 0; i < n; ++i) out.x[n + i] = out.x[2 * n + i] = out.x[i];
            for (int ch : channels) {
                std::vector<float>& y = out.y[ch];
                for (size_t i = 0; i < n; ++i) y[n + i] = y[size_t(span) + i];
                for (size_t i = 0; i < n; ++i) y[2 * n + i] = y[2 * size_t(span) + i];
            }
        }
        return;
    }

    // Averaged families: the arrays must hold at least one pair per section to halve.
    if (span < 2 || chCount == 0) return;
    if (h.layout == 0) {
        Averager avg(out, channels, per, span);
        while (rec.Next(v.data(), 1 + per * chCount)) {
            const long held = avg.Add(v[0], &v[1]);
            if (held >= 0) out.n = int(held);
        }
    } else {
        for (int c = 0; c < chCount; ++c) {
            Averager avg(out, {channels[size_t(c)]}, per, span);
            bool ended = false;
            for (;;) {
                if (!rec.Next(v.data(), 1 + per)) {
                    ended = true;
                    break;
                }
                if (AllZero(v.data(), 1 + per)) break;
                const long held = avg.Add(v[0], &v[1]);
                if (held >= 0 && c == 0) out.n = int(held);
            }
            if (ended) break;
        }
    }
    if (family == Family::TwoSection) {
        const size_t n = size_t(out.n);
        for (size_t i = 0; i < n; ++i) out.x[n + i] = out.x[i];
        for (int ch : channels)
            for (size_t i = 0; i < n; ++i) out.y[ch][n + i] = out.y[ch][size_t(span) + i];
    }
}

}  // namespace mclog

// ---- Into the document ------------------------------------------------------------------
// Names of the log's destinations in the setup set: mode words are group 1, header words
// group 2, values group 3, segment boundaries group 4 and step-table entries group 5 of the
// parameter block, by ordinal within the group (header word 26 PointCount, 42
// SegmentSelect, 55 LastShownSegment, 81 ChannelSequence). Channel 1's values go to the
// acquisition Y array, channel k's (2..8) to m_channels[k - 1].y.


namespace mclog {

namespace {
// A run of consecutive log words into consecutive ordinals of one group.
struct WordRun {
    int word, group, ordinal, count;
};
// clang-format off
constexpr WordRun kWordRuns[] = {
    {1, 2, 33, 6},
    {8, 1, 0, 1},
    {9, 1, 27, 1},
    {10, 1, 29, 1},
    {11, 1, 57, 1},
    {12, 1, 32, 2},
    {14, 1, 59, 1},
    {15, 1, 43, 1},
    {16, 1, 60, 2},
    {18, 1, 52, 1},
    {19, 1, 67, 2},
    {21, 1, 28, 1},
    {22, 1, 62, 1},
    {23, 1, 35, 15},
    {48, 2, 5, 8},
    {56, 2, 19, 5},
    {61, 2, 26, 1},
    {62, 2, 6, 1},
    {63, 2, 60, 1},
    {64, 2, 30, 1},
    {65, 2, 81, 1},
    {76, 3, 0, 1},
    {77, 3, 3, 3},
    {80, 3, 7, 4},
    {84, 3, 12, 1},
    {85, 3, 14, 2},
    {87, 3, 17, 7},
    {94, 3, 24, 2},
    {96, 3, 28, 3},
    {99, 3, 27, 1},
    {100, 3, 31, 2},
    {102, 3, 53, 1},
    {103, 3, 55, 1},
    {104, 3, 37, 4},
    {108, 3, 47, 5},
    {113, 3, 56, 1},
    {114, 3, 59, 2},
    {116, 3, 33, 1},
    {117, 3, 67, 6},
    {123, 3, 34, 3},
    {126, 3, 11, 1},
    {127, 3, 61, 1},
    {128, 5, 1, 1},
    {129, 3, 17, 1},
    {130, 5, 20, 2},
    {132, 3, 54, 1},
    {133, 5, 0, 1},
    {134, 5, 2, 18},
    {152, 5, 22, 4},
    {156, 3, 26, 1},
    {157, 5, 26, 18},
};
// clang-format on

constexpr int kSegmentsWord = 83;  // value 10, the sweeps' segment count
constexpr int kAllSegments = 14;

// The setup-set fields of each group, by ordinal.
const std::vector<const ParamField*>& Group(int g) {
    static const auto groups = [] {
        std::vector<std::vector<const ParamField*>> out(6);
        for (const ParamField* f : SetupParamFields()) out[size_t(f->group)].push_back(f);
        return out;
    }();
    return groups[size_t(g)];
}
}  // namespace

void ApplyHeader(const Header& h, EcParamBlock& s) {
    for (const WordRun& run : kWordRuns) {
        const auto& fields = Group(run.group);
        for (int i = 0; i < run.count; ++i) {
            const size_t ordinal = size_t(run.ordinal + i);
            if (ordinal >= fields.size()) continue;
            // Words before the parameter table are integers, the table's are floats.
            const int w = run.word + i;
            const double v = w < 76 ? double(h.word[w]) : double(h.Real(w));
            SetParamValue(s, *fields[ordinal], v);
        }
    }
    const int id = h.technique;
    if (TechniqueSets::kStoredSegmentCount.Has(id)) {
        // A damaged count is held to what an int carries.
        const float segments = h.Real(kSegmentsWord);
        Disp::LastShownSegment(s) =
            std::isfinite(segments) && segments > 0 ? int32_t(std::min(segments, 1.0e9f)) : 0;
    }
    if (id == kSegmentTechnique) {
        const auto& table = Group(4);
        for (size_t k = 0; k < 12 && k < table.size(); ++k)
            SetParamValue(s, *table[k], h.segmentBoundary[k]);
        Disp::DisplayForm(s) = kAllSegments;
    }
}

}  // namespace mclog

namespace {
// A multi-channel log larger than this is not one the instrument wrote.
constexpr uint64_t kMultiChannelLogLimit = uint64_t(3) << 30;
constexpr int kSquareWaveGenerator = 35;
constexpr const char* kRetrievalTitle = "Retrieval Unsaved";
}  // namespace

void RetrieveMultiChannel(CEcDoc& doc) {
    if (doc.m_bRunning || Modes().Is(Mode::Simulation) || doc.m_setup.TechniqueId == kSquareWaveGenerator)
        return;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(AfxGetApp()->GetRunStateFilePath(), bytes, kMultiChannelLogLimit)) {
        doc.ShowError(DataFileErrors::kNoRetrieved);
        return;
    }
    int32_t version = 0;
    if (bytes.size() >= 4) std::memcpy(&version, bytes.data(), 4);
    if (version != mclog::kVersion) return;
    // Everything is read into a temporary: a short header, a refusal or Cancel changes nothing.
    mclog::Header h;
    if (!mclog::ParseHeader(bytes.data(), bytes.size(), h)) {
        doc.ShowError(DataFileErrors::kNoRetrieved);
        return;
    }
    if (!DataFileGate(h.technique)) {
        doc.ShowError(DataFileErrors::kInvalidTechnique);
        return;
    }
    mclog::Points points;
    mclog::ReadPoints(bytes.data(), bytes.size(), h, doc.m_nCapacity, points);
    bytes.clear();
    bytes.shrink_to_fit();
    const bool squareWave = h.technique == kSquareWaveGenerator;
    if (points.n < 1 && !squareWave) {
        doc.ShowError(DataFileErrors::kNoRetrieved);
        return;
    }
    if (doc.m_data.PointCount > 3 && !doc.m_bDataSaved) {
        MessageBeep(0);
        if (ShowMessage(DataFileTexts::kOverride, DataFileTexts::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) != IDOK)
            return;
    }

    // The names follow the flags the document holds before the log's are read.
    CTechniqueName names;
    names.m_nTechnique = h.technique;
    names.m_bPolarographic = doc.m_setup.Polarographic;
    names.m_bStripping = doc.m_setup.StrippingMode;
    names.LoadNames();
    doc.NextRunParams(SetupWriter::DataDescribed).TechniqueId = h.technique;
    g_nCurrentTechnique = h.technique;
    doc.m_strTechShortName = names.m_strShortName;
    doc.m_strTechLongName = names.m_strLongName;
    doc.SetDefaultParameters();
    doc.m_strDataName = kRetrievalTitle;
    mclog::ApplyHeader(h, doc.NextRunParams(SetupWriter::DataDescribed));
    if (squareWave) return;

    const int n = points.n;
    if (h.technique == TechniqueId::Ca || h.technique == TechniqueId::Cc)
        Disp::PointsPerStep(doc.NextRunParams(SetupWriter::DataDescribed)) = n / 2;
    const DocDataSet::StoredValues out = doc.NewStoredValues();
    const size_t cap = size_t(std::max(out.capacity, 0));
    if (out.x) std::copy(points.x.begin(), points.x.begin() + long(std::min(cap, points.x.size())), out.x);
    if (out.y && !points.y[0].empty())
        std::copy(points.y[0].begin(), points.y[0].begin() + long(std::min(cap, points.y[0].size())), out.y);
    for (int c = 1; c < 8; ++c)
        if (!points.y[c].empty()) doc.m_channels[c].y = std::move(points.y[c]);
    doc.NextRunParams(SetupWriter::DataDescribed).SetWholeCurve(n);
    ShowRetrievedData(doc);
}
