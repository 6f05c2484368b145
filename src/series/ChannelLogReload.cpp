#include "series/ChannelLogReload.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "app/EcDoc.h"
#include "datafile/DataFileFormat.h"
#include "platform/Locations.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueSets.h"

#include "platform/BinaryFile.h"

namespace chlog {

namespace {
constexpr int kRowMainInterval = 14, kRowHoldInterval = 15, kRowHighHold = 22, kRowLowHold = 23;

// trunc(a / b) held to what an int carries; 0 when it cannot be formed.
long long Quotient(float a, float b) {
    if (b == 0.0f || !std::isfinite(a) || !std::isfinite(b)) return 0;
    const double q = std::trunc(double(a) / double(b));
    if (!std::isfinite(q)) return 0;
    return q > 1e15 ? (long long)1e15 : q < -1e15 ? -(long long)1e15 : (long long)q;
}

// Stores every record until its section is full, then keeps every second one and doubles
// the stride, so a log of any length fits. The stored points are plain samples.
struct Thinner {
    Channel& ch;
    long base, cap;  // the section's first element and its length
    int& count;
    float& interval;  // the section's sample interval row, doubled at each halving
    long i = 0, stride = 1, countdown = 1;

    void Add(float x, float y, int mark) {
        if (--countdown > 0) return;  // dropped
        const size_t at = size_t(base + i);
        ch.x[at] = x;
        ch.y[at] = y;
        if (!ch.mark.empty()) ch.mark[at] = mark;
        ++count;
        if (i == cap - 1) {
            for (long q = 0; q < cap / 2; ++q) {
                const size_t to = size_t(base + q), from = size_t(base + 2 * q);
                ch.x[to] = ch.x[from];
                ch.y[to] = ch.y[from];
                if (!ch.mark.empty()) ch.mark[to] = ch.mark[from];
            }
            i = cap / 2 - 1;
            stride *= 2;
            interval *= 2;
            count = int(cap / 2);
        }
        countdown = stride;
        ++i;
    }
};
}  // namespace

bool HoldSet(const float param[kParams]) {
    return Quotient(param[kRowHighHold], param[kRowMainInterval]) +
               Quotient(param[kRowLowHold], param[kRowHoldInterval]) >
           0;
}

Status ParseChannelLog(const uint8_t* data, size_t size, long capacity, Channel& out) {
    BinaryReader r(data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>());
    Channel ch;
    const int32_t textBytes = r.I32();
    if (!r.ok() || textBytes < 0 || textBytes > kMaxTextBytes) return Status::Corrupt;
    if (textBytes > 0) {
        std::vector<uint8_t> text(size_t(textBytes), 0);
        if (!r.Bytes(text.data(), text.size())) return Status::Corrupt;
        // The text ends at its first 0 unit, as the buffer it was written from did.
        size_t units = text.size() / 2;
        for (size_t u = 0; u < units; ++u)
            if (text[2 * u] == 0 && text[2 * u + 1] == 0) units = u;
        BinaryReader t(std::vector<uint8_t>(text.begin(), text.begin() + long(units * 2)));
        t.Utf16String(ch.instrumentId, units * 2);
        ch.hasId = true;
    }
    r.Skip(4);
    for (int& d : ch.date) d = r.I32();
    ch.romVersion = r.I32();
    ch.programVersion = r.I32();
    r.Skip(44);
    ch.technique = r.I32();
    ch.sensIndex = r.I32();
    ch.polarity = r.I32();
    r.Skip(44);
    for (float& p : ch.param) p = r.F32();
    r.Skip(40);
    if (!r.ok()) return Status::Corrupt;

    const long P = capacity > 0 ? capacity : 0;
    const bool marked = TechniqueSets::kMarkedChannelLog.Has(ch.technique);
    ch.hold = marked && HoldSet(ch.param);
    ch.x.assign(size_t(P), 0.0f);
    ch.y.assign(size_t(P), 0.0f);
    if (marked) ch.mark.assign(size_t(P), 0);
    const size_t recordBytes = marked ? 12 : 8;
    const long half = P / 2;
    Thinner main{ch, 0, ch.hold ? half : P, ch.points, ch.param[kRowMainInterval]};
    Thinner hold{ch, half, half, ch.points2, ch.param[kRowHoldInterval]};
    // Sections must hold a pair to halve.
    const bool room = ch.hold ? half >= 2 : P >= 2;
    while (room && r.Remaining() >= recordBytes) {
        const float x = r.F32(), y = r.F32();
        const int mark = marked ? r.I32() : 0;
        if (ch.hold && mark != 0 && mark != 1) hold.Add(x, y, mark);
        else main.Add(x, y, mark);
    }
    if (ch.hold) {
        // The hold section follows the main one.
        for (int i = 0; i < ch.points2; ++i) {
            const size_t to = size_t(ch.points + i), from = size_t(half + i);
            ch.x[to] = ch.x[from];
            ch.y[to] = ch.y[from];
            ch.mark[to] = ch.mark[from];
        }
    }
    out = std::move(ch);
    return Status::Ok;
}

}  // namespace chlog

// ---- Into the document's channel store ---------------------------------------------------
// Names of the log's fields in the document:
//   channel date, technique, sensitivity index   -> ChannelEntry DateTime, TechniqueId,
//                                                   SensitivityIndex
//   initial polarity flag                        -> ChannelEntry CurrentSwitchingPolarity
//   parameter rows 0..37                         -> the ChannelEntry fields of the same role
//                                                   (row 15 HoldSampleInterval, row 16
//                                                   PulseSampleInterval)
//   short and long technique name, title         -> m_strChannelText[1], [2], [0]
//   main and hold point counts                   -> PointCount, SecondPartPointCount
//   X, Y and section marker arrays               -> x, y, aux
//   identity text, ROM and program versions      -> m_strSerialNumber, m_nRomVersion,
//                                                   m_nProgVersion
//   data-source flag "Experiment"                -> m_setup.SourceExperiment

namespace {
constexpr unsigned kInvalidTechniqueError = 30;
// A channel log larger than this is not one the instrument wrote.
constexpr uint64_t kChannelLogLimit = uint64_t(1) << 30;

// Parameter rows 14 to 23, in the log's order.
using Entry = CEcDoc::ChannelEntry;
constexpr float Entry::*kRows14To23[] = {
    &Entry::SampleInterval, &Entry::HoldSampleInterval, &Entry::PulseSampleInterval,
    &Entry::Current,        &Entry::AnodicCurrent,      &Entry::HighE,
    &Entry::LowE,           &Entry::ScanRate,           &Entry::HighEHoldTime,
    &Entry::LowEHoldTime};

void CommitChannel(CEcDoc& doc, int c, chlog::Channel& log) {
    CEcDoc::ChannelEntry& e = doc.m_channels[c];
    for (int i = 0; i < 6; ++i) e.DateTime[i] = log.date[i];
    e.TechniqueId = log.technique;
    e.SensitivityIndex = log.sensIndex;
    e.CurrentSwitchingPolarity = log.polarity;
    const float* p = log.param;
    e.InitE = p[0];
    e.FinalE = p[1];
    for (int i = 0; i < 6; ++i) {
        e.StepE[i] = p[2 + i];
        e.SweepInitE[i] = p[8 + i];
        e.StepTime[i] = p[24 + i];
        e.SweepFinalE[i] = p[30 + i];
    }
    for (size_t i = 0; i < std::size(kRows14To23); ++i) e.*kRows14To23[i] = p[14 + i];
    e.InitPN = p[36];
    e.SweepSegments = p[37];
    CTechniqueName names;
    names.m_nTechnique = log.technique;
    names.m_bPolarographic = 0;
    names.m_bStripping = 0;
    names.LoadNames();
    doc.m_strChannelText[1][c] = names.m_strShortName;
    doc.m_strChannelText[2][c] = names.m_strLongName;
    doc.m_strChannelText[0][c] = "Retrieved Data Unsaved";
    e.PointCount = log.points;
    e.SecondPartPointCount = log.points2;
    // Points past the new count keep what the channel held before.
    const size_t n = log.x.size();
    if (e.x.size() < n) e.x.resize(n, 0.0f);
    if (e.y.size() < n) e.y.resize(n, 0.0f);
    const size_t stored = size_t(log.points) + size_t(log.points2);
    std::copy(log.x.begin(), log.x.begin() + long(stored), e.x.begin());
    std::copy(log.y.begin(), log.y.begin() + long(stored), e.y.begin());
    if (!log.mark.empty()) {
        if (e.aux.size() < n) e.aux.resize(n, 0.0f);
        for (size_t i = 0; i < stored; ++i) e.aux[i] = float(log.mark[i]);
    }
    if (log.hasId) doc.m_strSerialNumber = log.instrumentId;
    doc.m_nRomVersion = log.romVersion;
    doc.m_nProgVersion = log.programVersion;
    doc.NextRunParams(SetupWriter::DataDescribed).SourceExperiment = 1;
}
}  // namespace

void ReloadChannelFile(CEcDoc& doc, int c) {
    if (c < 0 || c > 7) return;
    const std::string path = Locations::ProgramStem() + "_" + std::to_string(c + 1) + ".tmp";
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, kChannelLogLimit)) return;
    chlog::Channel log;
    // A damaged log changes nothing; the gate is asked before anything is stored.
    if (chlog::ParseChannelLog(bytes.data(), bytes.size(), doc.m_nCapacity, log) !=
        chlog::Status::Ok)
        return;
    if (!DataFileGate(log.technique)) {
        doc.ShowError(kInvalidTechniqueError);
        return;
    }
    CommitChannel(doc, c, log);
}

void ReloadChannelFiles(CEcDoc& doc) {
    for (int c = 0; c < 8; ++c) {
        std::error_code ec;
        if (std::filesystem::exists(Locations::ProgramStem() + "_" + std::to_string(c + 1) + ".tmp", ec))
            ReloadChannelFile(doc, c);
    }
    doc.OnChannelCh(1);
}
