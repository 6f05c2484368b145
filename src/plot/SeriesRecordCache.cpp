#include "plot/SeriesRecordCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "app/DocAnalysis.h"
#include "app/DocPlotState.h"
#include "app/EcDoc.h"
#include "datafile/DataRecord.h"
#include "datafile/RecordReader.h"
#include "app/DisplayFields.h"
#include "results/PerArea.h"
#include "results/RecordArrays.h"

namespace {

std::atomic<long> g_loads{0};
std::atomic<int64_t> g_untrustedAge{std::chrono::nanoseconds(std::chrono::seconds(2)).count()};

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

// The file's times can tell a later change from this one only when the change lies far enough
// back: two writes within one tick of a file system's clock leave the same times.
bool OldEnough(const FileStamp& f, int64_t now) {
    const int64_t last = std::max(f.modified, f.changed);
    return f.known && now - last > g_untrustedAge.load();
}

SeriesRecordKey KeyFor(CEcDoc& doc, const std::string& path) {
    DocDataSet& set = DataSetOf(doc);
    const EcParamBlock& s = set.m_setup;
    SeriesRecordKey k;
    k.path = path;
    k.reader = &CurrentRecordReader();
    k.file = FileStamp::Of(path);
    k.plotMode = set.m_derivation.plot ? set.m_derivation.plot->m_nDisplayMode : 0;
    k.currentDensity = PerAreaAsked(s);
    k.dataChoice = Disp::DataChoice(s);
    const float area = Disp::ElectrodeArea(s);
    std::memcpy(&k.electrodeArea, &area, sizeof area);
    return k;
}

}  // namespace

FileStamp FileStamp::Of(const std::string& path) {
    FileStamp f;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return f;
    f.known = true;
    f.device = uint64_t(st.st_dev), f.inode = uint64_t(st.st_ino);
    f.size = int64_t(st.st_size);
    f.modified = Nanoseconds(st.st_mtim);
    f.changed = Nanoseconds(st.st_ctim);
    return f;
}

const SeriesRecord* SeriesRecordCache::Next(CEcDoc& doc) {
    DocFileNames& names = FileNamesOf(doc);
    names.ParseSelectedFiles();
    const SeriesRecordKey key = KeyFor(doc, names.m_strWorkPath);
    DocAnalysis* analysis = DataSetOf(doc).m_derivation.analysis;
    for (Entry& e : m_entries) {
        if (!(e.trusted && e.key == key)) continue;
        e.taken = true;
        // What deriving the file again would have left in the analysis values.
        if (analysis && e.zeroCurrentE) analysis->m_fZeroCurrentE = *e.zeroCurrentE;
        return &e.record;
    }
    // The file's earlier record goes before its new one is read: the two of a 16M-point file
    // would hold half a gigabyte.
    std::erase_if(m_entries, [&](const Entry& e) { return !e.taken && e.key.path == key.path; });

    // Read and derived as LoadSecondaryData does, into a record of our own. The zero-current
    // potential is watched for the derivation's write, so that a record taken later writes
    // the same.
    DocDataSet& set = DataSetOf(doc);
    const float before = analysis ? analysis->m_fZeroCurrentE : 0.0f;
    DataRecord loaded;
    const bool read = CurrentRecordReader().ReadRecord(key.path, loaded.m_file) != 0;
    std::optional<float> wrote;
    if (read) {
        // Only the derived arrays are kept: the loaded values become them and are derived in
        // place, rather than copied into fresh display arrays first.
        loaded.m_x = std::move(loaded.m_file.m_rawX);
        loaded.m_y = std::move(loaded.m_file.m_rawY);
        RecordArrays arrays = loaded.Arrays();
        arrays.rawX = &loaded.m_x;
        arrays.rawY = &loaded.m_y;
        if (analysis) analysis->m_fZeroCurrentE = std::nanf("");
        Derive::PrepareRecord(set, arrays);
        if (analysis && std::isnan(analysis->m_fZeroCurrentE))
            analysis->m_fZeroCurrentE = before;
        else if (analysis)
            wrote = analysis->m_fZeroCurrentE;
    }
    if (!read) return nullptr;
    ++g_loads;

    Entry e;
    e.record.params = loaded.Params();
    e.record.x = std::move(loaded.m_x);
    e.record.y = std::move(loaded.m_y);
    e.record.plotMode = loaded.m_nPlotMode;
    e.record.chunks.Make(e.record.x.data(), e.record.y.data(), e.record.Stored());
    e.zeroCurrentE = wrote;
    e.taken = true;
    // Kept only when the file stood still while it was read, and changed long enough ago for
    // its times to tell the next change.
    e.key = key;
    e.trusted = key.file.known && FileStamp::Of(key.path) == key.file && OldEnough(key.file, Now());
    m_entries.push_back(std::move(e));
    return &m_entries.back().record;
}

void SeriesRecordCache::EndPaint() {
    // A record whose file's times could not be trusted is read again next time anyway.
    std::erase_if(m_entries, [](const Entry& e) { return !e.taken || !e.trusted; });
    for (Entry& e : m_entries) e.taken = false;
}

long SeriesRecordCache::Loads() {
    return g_loads.load();
}

void SeriesRecordCache::SetUntrustedAge(std::chrono::nanoseconds age) {
    g_untrustedAge = age.count();
}
