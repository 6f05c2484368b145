#include "plot/SeriesRecordCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "app/DocAnalysis.h"
#include "app/EcDoc.h"
#include "datafile/BlockHalves.h"
#include "datafile/DataRecord.h"
#include "datafile/RecordReader.h"
#include "platform/FreshMemory.h"
#include "results/PerArea.h"
#include "results/RecordArrays.h"
#include "results/RecordForView.h"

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

// Where an overlaid file's values are read to, as File/Open reads them, the record's arrays
// becoming views of the block. Each half holds as many values as the file has bytes, which no
// file's count passes; pages never written cost nothing.
class BlockValues : public BlockHalves {
public:
    explicit BlockValues(int64_t fileBytes) : BlockHalves(HalfFor(fileBytes)) {}
    bool ok() const { return m_half > 0 && BlockHalves::ok(); }
    long Capacity() const { return long(m_half / sizeof(float)); }
    // The first `count` values of array `which`, copied (empty when they cannot be read).
    std::vector<float> Copy(int which, size_t count) const {
        std::vector<float> v(count);
        if (!ReadHalf(which, v.data(), count * sizeof(float))) v.clear();
        return v;
    }
    // Array `which` holding its first `count` values; empty when the system gives no view.
    RecordValues View(int which, size_t count) const {
        float* v = ViewHalf(which, count);
        return v ? RecordValues(v, m_half, count) : RecordValues();
    }

private:
    static size_t HalfFor(int64_t fileBytes) {
        const long page = sysconf(_SC_PAGESIZE);
        if (fileBytes <= 0 || page <= 0) return 0;
        return (size_t(fileBytes) + size_t(page) - 1) / size_t(page) * size_t(page);
    }
};

SeriesRecordKey KeyFor(const CEcDoc& doc, const std::string& path) {
    SeriesRecordKey k;
    k.path = path;
    k.reader = &CurrentRecordReader();
    k.file = FileStamp::Of(path);
    k.derivation = RecordInputs::Of(DataSetOf(doc));
    return k;
}

}  // namespace

RecordValues& RecordValues::operator=(RecordValues&& o) noexcept {
    if (this == &o) return *this;
    Release();
    m_own = std::move(o.m_own);
    m_view = o.m_view, m_bytes = o.m_bytes, m_count = o.m_count;
    o.m_view = nullptr, o.m_bytes = o.m_count = 0;
    return *this;
}

void RecordValues::Release() {
    if (m_view) ReleaseView(m_view, m_bytes);
    m_view = nullptr;
    m_bytes = m_count = 0;
}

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

const SeriesRecord* SeriesRecordCache::Next(const CEcDoc& doc, const std::string& path) {
    const SeriesRecordKey key = KeyFor(doc, path);
    m_lastRecords.clear();  // the entries may move from here on
    for (Entry& e : m_entries) {
        if (!(e.trusted && e.key == key)) continue;
        e.taken = true;
        return Taken(e);
    }
    // The file's earlier record goes before its new one is read: the two of a 16M-point file
    // would hold half a gigabyte.
    std::erase_if(m_entries, [&](const Entry& e) { return !e.taken && e.key.path == key.path; });

    // Read as LoadSecondaryData does, into a record of our own.
    DataRecord loaded;
    BlockValues block(key.file.known ? key.file.size : 0);
    if (block.ok()) {
        loaded.m_file.m_nCapacity = block.Capacity();
        loaded.m_file.m_pInto = &block;
    }
    const bool read = CurrentRecordReader().ReadRecord(key.path, loaded.m_file) != 0;
    if (!read) return nullptr;
    Entry e;
    RecordArrays arrays = loaded.Arrays();
    const CDataFile& file = loaded.m_file;
    if (file.m_pInto && file.m_nPlacedX > 0 && file.m_nPlacedY > 0) {
        // The values are in the block: its views become the record's arrays (copies of its
        // values where the system gives no view), derived in place.
        const size_t stored = std::min(file.m_nPlacedX, file.m_nPlacedY);
        e.record.x = block.View(0, stored);
        e.record.y = block.View(1, stored);
        if (!e.record.x.data() || !e.record.y.data()) {
            e.record.x = RecordValues(block.Copy(0, stored));
            e.record.y = RecordValues(block.Copy(1, stored));
        }
        arrays.rawX = arrays.rawY = nullptr;
        arrays.x = arrays.y = nullptr;
        arrays.xValues = e.record.x.data();
        arrays.yValues = e.record.y.data();
        arrays.values = long(std::min(e.record.x.size(), e.record.y.size()));
    } else {
        // Only the derived arrays are kept: the loaded values become them and are derived in
        // place, rather than copied into fresh display arrays first.
        loaded.m_x = std::move(loaded.m_file.m_rawX);
        loaded.m_y = std::move(loaded.m_file.m_rawY);
        arrays.rawX = arrays.x = &loaded.m_x;
        arrays.rawY = arrays.y = &loaded.m_y;
    }
    // Derived as LoadSecondaryData does, in the record of our own; the document's analysis
    // values stay its own data set's.
    Derive::PrepareRecordForView(DataSetOf(doc), key.derivation, arrays, m_messagesShown);
    ++g_loads;

    e.record.params = loaded.Params();
    if (arrays.x) {
        e.record.x = RecordValues(std::move(loaded.m_x));
        e.record.y = RecordValues(std::move(loaded.m_y));
    }
    e.record.plotMode = loaded.m_nPlotMode;
    if (key.derivation.plotMode == 1) {
        e.record.place.docSetup = &DataSetOf(doc).m_setup;
        e.record.place.applyToOverlay = key.derivation.applyToOverlay;
    }
    e.record.chunks.Make(e.record.x.data(), e.record.y.data(), e.record.Stored());
    e.taken = true;
    // Kept only when the file stood still while it was read, and changed long enough ago for
    // its times to tell the next change.
    e.key = key;
    e.trusted = key.file.known && FileStamp::Of(key.path) == key.file && OldEnough(key.file, Now());
    e.serial = ++m_nextSerial;
    m_entries.push_back(std::move(e));
    return Taken(m_entries.back());
}

const SeriesRecord* SeriesRecordCache::Taken(const Entry& e) {
    const SeriesRecord& r = e.record;
    m_thisPaint.push_back({e.key.path, ShownQuantityOf(r.params, r.place).area});
    m_thisSerials.push_back(e.serial);
    return &r;
}

void SeriesRecordCache::EndPaint() {
    // A record whose file's times could not be trusted is never taken again (the next paint
    // reads its file anew and drops it first), but stays until then: it is the curve on screen.
    std::erase_if(m_entries, [](const Entry& e) { return !e.taken; });
    for (Entry& e : m_entries) e.taken = false;
    m_lastPaint = std::move(m_thisPaint);
    m_thisPaint.clear();
    m_lastRecords.clear();
    for (uint64_t serial : m_thisSerials)
        for (const Entry& e : m_entries)
            if (e.serial == serial) m_lastRecords.push_back(&e.record);
    m_thisSerials.clear();
}

void SeriesRecordCache::NotDrawn() {
    if (!m_thisPaint.empty()) m_thisPaint.pop_back();
}

bool IsDocumentFile(const CEcDoc& doc, const std::string& path) {
    const std::string& own = DataSetOf(doc).GetPathName();
    if (own.empty() || path.empty()) return false;
    std::error_code ec;
    return own == path || std::filesystem::equivalent(own, path, ec);
}

long SeriesRecordCache::Loads() {
    return g_loads.load();
}

void SeriesRecordCache::SetUntrustedAge(std::chrono::nanoseconds age) {
    g_untrustedAge = age.count();
}
