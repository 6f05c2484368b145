#pragma once
// The further files of the overlay and parallel plots kept from one paint to the next. Reading
// and deriving a 16M-point file takes seconds; a resize or an uncovered window paints the same
// files again, and then takes the records derived before. A record is taken only while
// everything its derivation read stands as it was: the file on disk (device, inode, size,
// modification and change times), the reader that read it, and the inputs the derivation
// takes from the document (RecordInputs). A file changed within the last moments is not
// trusted by its times (a file system stamps them coarsely): it is read again until its times
// are older than that.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/DerivationMessages.h"
#include "app/EcParamBlock.h"
#include "plot/CurveBatch.h"
#include "plot/KeptCurve.h"
#include "results/PerArea.h"
#include "results/RecordArrays.h"

class CEcDoc;
class RecordReader;

// One array of a record: a view of the block the file's values were read into (as File/Open
// reads them: no fresh vector filled page by page, no copy), or a vector where a reader gave
// one.
class RecordValues {
public:
    RecordValues() = default;
    explicit RecordValues(std::vector<float>&& own) : m_own(std::move(own)) {}
    // Takes a view of `bytes` bytes (given back with ReleaseView) holding `count` values.
    RecordValues(float* view, size_t bytes, size_t count)
        : m_view(view), m_bytes(bytes), m_count(count) {}
    RecordValues(RecordValues&& o) noexcept { *this = std::move(o); }
    RecordValues& operator=(RecordValues&& o) noexcept;
    RecordValues(const RecordValues&) = delete;
    RecordValues& operator=(const RecordValues&) = delete;
    ~RecordValues() { Release(); }

    float* data() { return m_view ? m_view : m_own.data(); }
    const float* data() const { return m_view ? m_view : m_own.data(); }
    size_t size() const { return m_view ? m_count : m_own.size(); }
    float operator[](size_t i) const { return data()[i]; }

private:
    void Release();
    std::vector<float> m_own;
    float* m_view = nullptr;
    size_t m_bytes = 0, m_count = 0;
};

// A further file as the paint draws it: its parameter set and display arrays as derived.
struct SeriesRecord {
    EcParamBlock params;
    RecordValues x, y;
    CurveBatchChunks chunks;  // of x and y, for drawing them at every paint
    mutable KeptCurve drawn;  // its curve as the last paint drew it
    int plotMode = 0;  // the plot mode the record is drawn in (3 when a form asks)
    // Where the record is drawn: laid over the document's curve (the plot it was derived for
    // was the overlay, whatever plot mode its form then asked), or in a panel of its own. Its
    // values took their area by this place, and so do their units.
    CurvePlace place;
    long Stored() const { return long(std::min(x.size(), y.size())); }
};

// A file as it stands on disk; `known` is false when it could not be asked about.
struct FileStamp {
    bool known = false;
    uint64_t device = 0, inode = 0;
    int64_t size = 0;
    int64_t modified = 0, changed = 0;  // nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
    static FileStamp Of(const std::string& path);
};

// What a record was derived from.
struct SeriesRecordKey {
    std::string path;
    const RecordReader* reader = nullptr;
    FileStamp file;
    RecordInputs derivation;  // what the derivation is handed of the document
    bool operator==(const SeriesRecordKey&) const = default;
};

// A further file a paint drew, and how its values stood to its electrode area.
struct DrawnFileUnits {
    std::string path;
    AreaShown area;
};

class SeriesRecordCache {
public:
    // The next file of the paint, `path`, read and derived against the document's data set
    // (which it only reads), or the record an earlier paint derived when its key still holds;
    // null when the file cannot be read. The pointer stands until the next call or EndPaint.
    const SeriesRecord* Next(const CEcDoc& doc, const std::string& path);
    // After a paint's last Next: forgets the records this paint did not take (a file taken
    // off the list, or a list shortened).
    void EndPaint();
    // The record the last Next gave is not drawn: the notes leave it out.
    void NotDrawn();
    void Clear() {
        m_entries.clear();
        m_lastRecords.clear();
    }
    // The files the last finished paint took, in its order, each with how it showed its values
    // (results/PerArea): what the notes say of curves whose unit is not the document's.
    const std::vector<DrawnFileUnits>& LastPaintUnits() const { return m_lastPaint; }
    // The records the last finished paint drew, in its order (a file it could not read left
    // out): the curves the cursor may snap to. They stand until the next paint's first Next.
    const std::vector<const SeriesRecord*>& LastPaintRecords() const { return m_lastRecords; }

    // Files read and derived by any cache in this process (the tests and benchmarks read it).
    static long Loads();
    // How recent a file's change may be for its times to be trusted (tests set it; by default
    // two seconds, the coarsest stamp a common file system keeps).
    static void SetUntrustedAge(std::chrono::nanoseconds age);

private:
    struct Entry {
        SeriesRecordKey key;
        SeriesRecord record;
        bool trusted = false;               // the file's times were old enough when it was read
        bool taken = false;                 // by this paint
        uint64_t serial = 0;                // names the entry while the vector moves it
    };
    std::vector<Entry> m_entries;
    std::vector<DrawnFileUnits> m_thisPaint, m_lastPaint;
    std::vector<uint64_t> m_thisSerials;  // of the entries this paint took, in its order
    std::vector<const SeriesRecord*> m_lastRecords;
    uint64_t m_nextSerial = 0;
    DerivationMessages m_messagesShown;  // what the records' derivations told
    const SeriesRecord* Taken(const Entry& e);
};

// Whether `path` is the file the document's data set was read from or saved to, while the
// data set still holds that file's data: an overlay shows it as the data set, not again.
bool IsDocumentFile(const CEcDoc& doc, const std::string& path);

// Points of further files the overlay and parallel plots have drawn in this process, a curve
// drawn as kept counting the points it was traced from (the tests and benchmarks read it).
long SeriesPointsDrawn();
