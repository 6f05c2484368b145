// The ".bin" format: layout, bounds and refusals on a fixture, checksums.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/Crc32c.h"
#include "datafile/DataFileFormat.h"
#include "platform/BinaryFile.h"
#include "techniques/TechniqueName.h"

using namespace DataFileLayout;

namespace {

// The appended literal holds the last "/src/" in the string, so rfind cuts there even when the
// checkout itself lies below a directory named src: "/a/src/b/src/datafile/..." gives "/a/src/b".
std::string Root() {
    std::string here = QEL_SOURCE_DIR "/src/datafile/DataFileFormat_test.cpp";
    return here.substr(0, here.rfind("/src/"));
}
std::string FixturePath() {
    return Root() + "/testdata/datafile/cv-1000.bin";
}

// The fixture's data set: a CV of 1,000 points with the technique's defaults and names, swept
// from -0.2 V up to 0.8 V and back at 2 mV a point (two segments of 500, both shown).
CDataFile Cv1000() {
    CDataFile r;
    // The order matters: each field of the table first gets its default, so none is left unset,
    // then the technique's own defaults go over them, and the sweep values below go over those.
    for (const ParamField& f : ParamFieldTable()) SetParamValue(r.m_data, f, f.defaultValue);
    r.m_data.TechniqueId = 0;
    EcParamBlock scratch{};
    TechniqueDocWords words;
    const int freq = g_nLineFrequency;
    // Held at 60 while the defaults are made and put back afterwards, so the record, and with it
    // the fixture's bytes, does not depend on what the global held before.
    g_nLineFrequency = 60;
    SetDefaultParameterSets(r.m_data, scratch, 0, words);
    g_nLineFrequency = freq;
    // The sweep has to agree with the points: 1.0 V at 0.002 V a point is 500 points a segment,
    // and two segments make the 1,000 of PointCount. The reader compares the two and has a status
    // of its own for points past the sweep.
    r.m_data.InitE = -0.2f, r.m_data.HighE = 0.8f, r.m_data.LowE = -0.2f, r.m_data.InitPN = 1;
    r.m_data.SampleInterval = 0.002f, Disp::Segments(r.m_data) = 2;
    Disp::FirstShownSegment(r.m_data) = 1, Disp::LastShownSegment(r.m_data) = 2;
    r.m_data.PointCount = 1000;
    Disp::ShownEnd(r.m_data) = 1000;
    CTechniqueName names;
    names.m_nTechnique = 0;
    names.LoadNames();
    r.m_strTechShortName = names.m_strShortName;
    r.m_strTechLongName = names.m_strLongName;
    r.m_rawX.resize(1000);
    r.m_rawY.resize(1000);
    for (int i = 0; i < 1000; ++i) {
        // Point 499 is 0.798 V, point 500 the vertex at 0.8 V, and point 999 ends at -0.198 V, one
        // step short of the start.
        r.m_rawX[size_t(i)] = i < 500 ? -0.2f + 0.002f * float(i) : 0.8f - 0.002f * float(i - 500);
        // A repeatable pattern between -5e-5 and 5e-5: points 0, 1, 2, 3 give -50, -13, 24, -40
        // times 1e-6. As 37 and 101 share no factor, a value comes back only after 101 points, so
        // shifted data would not compare equal.
        r.m_rawY[size_t(i)] = 1e-6f * float((i * 37) % 101 - 50);
    }
    return r;
}

// The result of the read is not passed on; the tests that index into these bytes assert the size
// of 10,764 first.
std::vector<uint8_t> ReadFixture() {
    std::vector<uint8_t> bytes;
    ReadWholeFile(FixturePath(), bytes);
    return bytes;
}

// Puts the checksum right again after a change, so the structural check is what refuses.
void Reseal(std::vector<uint8_t>& b) {
    // The checksum covers all that follows the 64-byte header and is kept inside the header at
    // offset 24, so storing it does not change what it covers. The vector must hold at least 64
    // bytes, or the subtraction wraps around.
    const uint32_t crc = Crc32c(b.data() + 64, b.size() - 64);
    std::memcpy(b.data() + 24, &crc, 4);
}
// Sets the header's 64-bit length at offset 16, which counts the whole file with its header. It is
// needed whenever bytes are inserted; as it lies outside the checksummed part, it may be called
// before or after Reseal.
void SetSize(std::vector<uint8_t>& b) {
    const uint64_t n = b.size();
    std::memcpy(b.data() + 16, &n, 8);
}
// Copies the value in the host's byte order to any offset, aligned or not; at + 4 must not pass
// the end, as nothing here checks it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// Reads from memory with the checksum test left on, as DataReadOptions has it by default. That is
// why a changed body needs Reseal before a structural check can be what answers. A capacity of 0
// sets no limit.
DataFileStatus Read(const std::vector<uint8_t>& b, CDataFile& out, long capacity = 0,
                    TechniqueGate gate = DataFileGate) {
    DataReadOptions o;
    o.capacity = capacity;
    o.gate = gate;
    return ReadDataFile(b.data(), b.size(), out, o);
}

}  // namespace

TEST(DataFileFormat, FixtureIsWhatTheWriterMakes) {
    const std::vector<uint8_t> made = DataFileBytes(Cv1000());
    // With the variable set, the fixture is rewritten before it is compared below, so a wanted
    // change of format is taken over in one run. The size and the first 16 bytes are still held to
    // the constants here.
    if (getenv("QEL_UPDATE_FIXTURES")) WriteFileAtomically(FixturePath(), made.data(), made.size());
    // The sum is 1,668 bytes of fixed part, 80 of strings, 8,000 for two arrays of 1,000 floats, 8
    // for the two list counts, and 1,008 from the annotation count to the end tag. The 80 are ten
    // 4-byte counts and 20 two-byte units, 2 in the short name and 18 in the long one.
    ASSERT_EQ(made.size(), 10764u);
    // Spelled out as bytes to pin the little-endian order: 0xF280 is 62080, the type code; 0x1D is
    // version 29; then come the letters ECDF and the header size 0x40, which is 64.
    const uint8_t head[16] = {0x80, 0xF2, 0, 0, 0x1D, 0, 0, 0, 0x45, 0x43, 0x44, 0x46, 0x40, 0, 0, 0};
    EXPECT_EQ(std::memcmp(made.data(), head, 16), 0);
    EXPECT_EQ(ReadFixture(), made);
}

TEST(DataFileFormat, FixtureReadsBack) {
    CDataFile r;
    ASSERT_EQ(Read(ReadFixture(), r), DataFileStatus::Ok);
    const CDataFile want = Cv1000();
    EXPECT_EQ(r.m_data.PointCount, 1000);
    EXPECT_EQ(r.m_strTechLongName, want.m_strTechLongName);
    EXPECT_EQ(r.m_rawX, want.m_rawX);
    EXPECT_EQ(r.m_rawY, want.m_rawY);
    // Each field is four bytes at its offset in the block, integer or float, so comparing memory
    // serves both kinds and also tells 0.0 from -0.0. The field's name in the message shows which
    // one differs.
    for (const ParamField* f : SetupParamFields())
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&r.m_data) + f->offset,
                              reinterpret_cast<const char*>(&want.m_data) + f->offset, 4),
                  0)
            << f->name;
}

TEST(DataFileFormat, HeaderLayout) {
    const std::vector<uint8_t> b = ReadFixture();
    ASSERT_EQ(b.size(), 10764u);
    uint64_t size;
    std::memcpy(&size, b.data() + 16, 8);
    EXPECT_EQ(size, 10764u);
    uint32_t w[12];
    // Word i lies at offset 24 + 4i: flags at 28, technique at 32, N at 36, Na at 48.
    // DamagedFilesAreRefused changes the same offsets, so a moved header field has to be followed
    // in both tests.
    std::memcpy(w, b.data() + 24, sizeof w);
    EXPECT_EQ(w[0], Crc32c(b.data() + 64, b.size() - 64));
    EXPECT_EQ(w[1], kFlagStoredX);  // flags
    EXPECT_EQ(w[2], 0u);            // technique
    EXPECT_EQ(w[3], 1000u);         // N
    EXPECT_EQ(w[4], 1000u);         // Nx
    EXPECT_EQ(w[5], 1000u);         // Ny
    EXPECT_EQ(w[6], 0u);            // Na
    uint32_t end;
    std::memcpy(&end, b.data() + b.size() - 4, 4);
    EXPECT_EQ(end, kEndTag);
    // The short name's count opens the strings right after the fixed part.
    EXPECT_EQ(b[kFixedSize], 2);
}

TEST(DataFileFormat, Crc32cKnownValuesBothPaths) {
    const char* s = "123456789";
    for (bool table : {false, true}) {
        Crc32cUseTableForTests(table);
        // This is the published check value of CRC-32C for the nine digits, so it shows that the
        // right polynomial is used, where the comparisons below show only that the code agrees
        // with itself.
        EXPECT_EQ(Crc32c(s, 9), 0xE3069283u);
        std::vector<uint8_t> big(100003);
        for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + 3);
        // Going on from the checksum of the first 777 bytes must give that of the whole, which is
        // what lets a large file be summed in blocks. Both the odd length of 100,003 and the odd
        // cut keep the pieces from being whole machine words.
        const uint32_t whole = Crc32c(big.data(), big.size());
        EXPECT_EQ(Crc32cUpdate(Crc32c(big.data(), 777), big.data() + 777, big.size() - 777), whole);
    }
    // The choice of path is global to the process, so it is put back here and at the end;
    // otherwise later tests would run on the table.
    Crc32cUseTableForTests(false);
    std::vector<uint8_t> big(4099, 0xA5);
    const uint32_t hw = Crc32c(big.data(), big.size());
    Crc32cUseTableForTests(true);
    EXPECT_EQ(Crc32c(big.data(), big.size()), hw);
    Crc32cUseTableForTests(false);
}

// Every cut, every flipped section and every malformed header is refused; the record the
// caller holds stays as it was.
TEST(DataFileFormat, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = ReadFixture();
    ASSERT_EQ(good.size(), 10764u);
    CDataFile keep;
    keep.m_strHeader = "kept";
    keep.m_rawX = {1, 2, 3};
    // Works on a fresh copy of `keep` for each damaged file, so one case cannot hide the effect of
    // another. A string and an array are both looked at, since a reader that filled the record as
    // it went would have changed one of them.
    auto refused = [&](const std::vector<uint8_t>& b, DataFileStatus want, const std::string& what) {
        CDataFile r = keep;
        EXPECT_EQ(Read(b, r), want) << what;
        EXPECT_EQ(r.m_strHeader, "kept") << what;
        EXPECT_EQ(r.m_rawX, keep.m_rawX) << what;
    };
    // Cuts at every section boundary and every 97th byte.
    std::vector<size_t> cuts = {0,      4,      8,    63,   64,   kOffG2, kOffG3, kOffG4,
                                kOffG5, kOffE,  kFixedSize, kFixedSize + 4, kFixedSize + 80,
                                kFixedSize + 80 + 4000, kFixedSize + 80 + 8000,
                                good.size() - 1008, good.size() - 4, good.size() - 1};
    // The step of 97 gives 111 more cuts, from 0 to 10,670. Being odd, it makes them fall at
    // changing positions within the four-byte words.
    for (size_t c = 0; c < good.size(); c += 97) cuts.push_back(c);
    for (size_t c : cuts) {
        // The header is not mended: a cut that keeps it still claims 10,764 bytes and carries the
        // checksum of the full body.
        std::vector<uint8_t> b(good.begin(), good.begin() + long(c));
        refused(b, DataFileStatus::NotProper, "cut at " + std::to_string(c));
    }
    // One flipped bit per section.
    for (size_t at : {size_t(kOffG1 + 5), size_t(kOffG2 + 9), size_t(kOffG3 + 17), size_t(kOffG4 + 1),
                      size_t(kOffG5 + 30), size_t(kOffE + 100), size_t(kFixedSize + 6),
                      size_t(kFixedSize + 200), size_t(kFixedSize + 80 + 5000),
                      good.size() - 500, good.size() - 2}) {
        std::vector<uint8_t> b = good;
        // XOR always changes the byte, and the checksum is left as it was. A flipped bit in an
        // array value is still a legal float, so there only the checksum can tell.
        b[at] ^= 0x10;
        refused(b, DataFileStatus::NotProper, "flip at " + std::to_string(at));
    }
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        DataFileStatus want;
    };
    // Most values lie one step past what is allowed: 8 is the first bit outside kKnownFlags, 4,001
    // is 4 x 1,000 + 1, and 16,777,217 is kMaxPoints + 1. Technique and point count are also kept
    // in the parameter block, so a header that disagrees with it is refused. Versions 28 and 30
    // have their own statuses, because the user is told something different for them, while 0 and
    // -1 count as no proper file.
    const Case cases[] = {
        {"type code", 0, 62081, DataFileStatus::NotProper},
        {"16-bit type code and version", 0, 62080u | (29u << 16), DataFileStatus::NotProper},
        {"version 28", 4, 28, DataFileStatus::Older},
        {"version 0", 4, 0, DataFileStatus::NotProper},
        {"version -1", 4, uint32_t(-1), DataFileStatus::NotProper},
        {"version 30", 4, 30, DataFileStatus::Newer},
        {"tag", 8, 0x46444346, DataFileStatus::NotProper},
        {"header size", 12, 65, DataFileStatus::NotProper},
        {"size off by one", 16, 10765, DataFileStatus::NotProper},
        {"unknown flag", 28, kFlagStoredX | 8, DataFileStatus::NotProper},
        {"technique copy", 32, 1, DataFileStatus::NotProper},
        {"point copy", 36, 999, DataFileStatus::NotProper},
        {"Nx = 4N + 1", 40, 4001, DataFileStatus::NotProper},
        {"Na = 2N + 1", 48, 2001, DataFileStatus::NotProper},
        {"N = 16,777,217", 36, 16777217, DataFileStatus::NotProper},
        {"padding", 56, 1, DataFileStatus::NotProper},
    };
    for (const Case& c : cases) {
        // Each case starts from the good bytes, so exactly one header word is wrong. These offsets
        // are all below 64, outside the checksummed part, so the refusal comes from the check of
        // the field itself.
        std::vector<uint8_t> b = good;
        Put32(b, c.at, c.value);
        Reseal(b);
        refused(b, c.want, c.what);
    }
}

TEST(DataFileFormat, GateAndCapacity) {
    CDataFile r;
    // A gated id with a valid checksum.
    for (int id : {2, 6, 46, -1, 65537}) {
        // The writer does not ask the gate, so a file with a refused id can be made here; only the
        // reader turns it down. 65537 would become 1, an accepted id, if it were cut to 16 bits.
        CDataFile rec = Cv1000();
        rec.m_data.TechniqueId = id;
        EXPECT_EQ(Read(DataFileBytes(rec), r), DataFileStatus::Gated) << id;
    }
    for (int id : {0, 1, 3, 4, 5, 12, 14, 17, 26, 28}) {
        CDataFile rec = Cv1000();
        rec.m_data.TechniqueId = id;
        EXPECT_EQ(Read(DataFileBytes(rec), r), DataFileStatus::Ok) << id;
    }
    // More values than the receiver holds: refused, nothing truncated; records have no limit.
    CDataFile big = Cv1000();
    big.m_data.TechniqueId = 14;
    // The limit counts values, not points: 65,536 points alone would fit in 131,072, but at four
    // values a point each array holds 262,144. Capacity 0 then takes the same bytes in full.
    big.m_data.PointCount = 65536;
    big.m_rawX.assign(262144, 1.0f);
    big.m_rawY.assign(262144, 2.0f);
    const std::vector<uint8_t> b = DataFileBytes(big);
    EXPECT_EQ(Read(b, r, 131072), DataFileStatus::TooLarge);
    EXPECT_EQ(Read(b, r, 0), DataFileStatus::Ok);
    EXPECT_EQ(r.m_rawY.size(), 262144u);
}

// Counts in the body: each one beyond its bound, with the checksum made right.
TEST(DataFileFormat, BodyBounds) {
    auto withString = [](size_t units) {
        CDataFile rec = Cv1000();
        rec.m_strNote.assign(units, 'n');
        return rec;
    };
    CDataFile r;
    // The writer cuts a string at 65,535 units; a file claiming 65,536 is refused.
    {
        CDataFile rec = withString(70000);
        // A longer note is shortened by the writer rather than making the save fail, so 70,000
        // units come back as 65,535 in a file that reads as Ok.
        ASSERT_EQ(Read(DataFileBytes(rec), r), DataFileStatus::Ok);
        EXPECT_EQ(r.m_strNote.size(), 65535u);
        std::vector<uint8_t> b = DataFileBytes(withString(65535));
        // The note's count is thus at 1,668 + 8 + 40 + 4 = 1,720. The sum rests on the names of
        // technique 0 and on an empty header text, and the assertion below confirms it found the
        // count.
        const size_t noteAt = kFixedSize + (4 + 4) + (4 + 36) + 4;  // after short, long, header
        uint32_t units;
        std::memcpy(&units, b.data() + noteAt, 4);
        ASSERT_EQ(units, 65535u);
        // One more two-byte unit really goes in, so the text matches its claimed 65,536 units and
        // what follows stays in place. With length and checksum renewed too, the bound on string
        // units is the one thing broken.
        b.insert(b.begin() + long(noteAt + 4), {'n', 0});
        Put32(b, noteAt, 65536);
        SetSize(b);
        Reseal(b);
        EXPECT_EQ(Read(b, r), DataFileStatus::NotProper);
    }
    // List and annotation counts (V3 starts after the arrays; V5 after both lists).
    {
        const std::vector<uint8_t> good = DataFileBytes(Cv1000());
        // At 9,748 stand two 4-byte list counts, both 0 in this record, and the annotation count
        // follows at v3 + 8.
        const size_t v3 = kFixedSize + 80 + 8000;
        for (uint32_t m : {65537u, 2u}) {  // 2: beyond the bytes
            std::vector<uint8_t> b = good;
            Put32(b, v3, m);
            Reseal(b);
            EXPECT_EQ(Read(b, r), DataFileStatus::NotProper) << m;
        }
        std::vector<uint8_t> b = good;
        // 51 is one past the slots a file has. Raising the count to 50 below needs no added bytes,
        // because the slots are stored in full whatever the count says.
        Put32(b, v3 + 8, 51);
        Reseal(b);
        EXPECT_EQ(Read(b, r), DataFileStatus::NotProper);
        b = good;
        Put32(b, v3 + 8, 50);
        Reseal(b);
        EXPECT_EQ(Read(b, r), DataFileStatus::Ok);
    }
}

namespace {
// An impedance record with a circuit of `E` elements and `W` wires, and a CV fit block.
CDataFile WithCircuit(int E, int W) {
    // Starts from the CV, then gives the arrays the four values a point that technique 14 stores:
    // 4,000 each, the first 1,000 still those of the CV. A caller that wants a fit sets
    // m_bHasCvFit itself.
    CDataFile rec = Cv1000();
    rec.m_data.TechniqueId = 14;
    rec.m_rawX.resize(4000, 1.0f);
    rec.m_rawY.resize(4000, 2.0f);
    rec.m_bHasCircuit = 1;
    rec.m_nElementCount = E;
    rec.m_nWireCount = W;
    // Records are kept as raw bytes, 276 for an element and 180 for a wire. All zero is accepted
    // for an element; a wire gets its first two words set below.
    rec.m_elementRecords.assign(size_t(E) * 276, 0);
    rec.m_wireRecords.assign(size_t(W) * 180, 0);
    for (int i = 0; i < W; ++i) {
        const int32_t from = 1, to = -2;
        std::memcpy(&rec.m_wireRecords[size_t(i) * 180], &from, 4);
        std::memcpy(&rec.m_wireRecords[size_t(i) * 180 + 4], &to, 4);
    }
    return rec;
}
// For records that are still to be written, where Put32 is for finished files. The bits go in
// unchanged, so a float field can be given a NaN through its pattern, as 0x7FC00000 does below.
void SetI32(std::vector<uint8_t>& v, size_t at, int32_t x) {
    std::memcpy(v.data() + at, &x, 4);
}
}  // namespace

TEST(DataFileFormat, CircuitAndFitBounds) {
    struct Case {
        const char* what;
        int E, W;
        std::function<void(CDataFile&)> edit;
        bool ok;
    };
    // The edits act on the record before it is written, so the file's length and checksum are
    // right and only the reader's bounds can refuse it. An offset such as 276 * 2 + 12 is the word
    // at 12 of the third element. Kind 11 is refused and 89 taken, so the kinds are no single
    // range starting at 0.
    const Case cases[] = {
        {"plain", 5, 6, [](CDataFile&) {}, true},
        {"E = 1", 1, 0, [](CDataFile&) {}, false},
        {"E = 20", 20, 0, [](CDataFile&) {}, false},
        {"W = 41", 5, 41, [](CDataFile&) {}, false},
        {"kind 11", 5, 0, [](CDataFile& r) { SetI32(r.m_elementRecords, 276 * 2 + 12, 11); }, false},
        {"kind 89", 5, 0, [](CDataFile& r) { SetI32(r.m_elementRecords, 276 * 1 + 12, 89); }, true},
        {"link count 20", 5, 0, [](CDataFile& r) { SetI32(r.m_elementRecords, 276 * 3 + 108, 20); }, false},
        {"connector -(E+1)", 5, 0,
         [](CDataFile& r) {
             // The word at 192 is set to 1 together with the value at 200. With five elements -6
             // is one past the lowest value taken; the next case shows that -5 passes.
             SetI32(r.m_elementRecords, 276 * 3 + 192, 1);
             SetI32(r.m_elementRecords, 276 * 3 + 200, -6);
         },
         false},
        {"connector -E", 5, 0,
         [](CDataFile& r) {
             SetI32(r.m_elementRecords, 276 * 3 + 192, 1);
             SetI32(r.m_elementRecords, 276 * 3 + 200, -5);
         },
         true},
        {"route 20", 5, 1, [](CDataFile& r) { SetI32(r.m_wireRecords, 8, 20); }, false},
        {"NaN parameter", 5, 0, [](CDataFile& r) { SetI32(r.m_elementRecords, 276 * 2 + 28, 0x7FC00000); }, false},
        {"fit steps 15", 5, 0, [](CDataFile& r) { r.m_bHasCvFit = 1; r.m_nFitSteps = 15; }, false},
        {"fit steps 14", 5, 0, [](CDataFile& r) { r.m_bHasCvFit = 1; r.m_nFitSteps = 14; }, true},
    };
    for (const Case& c : cases) {
        CDataFile rec = WithCircuit(c.E, c.W);
        c.edit(rec);
        std::vector<uint8_t> b = DataFileBytes(rec);
        if (rec.m_nFitSteps == 15) {  // the writer holds the count to 14: put 15 in the file
            // Counts back from the end of the file: the end tag, a 4-byte word, 224 bytes for 14
            // texts of 8 two-byte units, 168 bytes for 14 steps at 12 each, then the count itself.
            // It holds only while nothing behind the count varies in length, as in this record.
            const size_t at = b.size() - 4 - 4 - 224 - 168 - 4;
            Put32(b, at, 15);
            Reseal(b);
        }
        CDataFile r;
        EXPECT_EQ(Read(b, r) == DataFileStatus::Ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(r.m_elementRecords, rec.m_elementRecords) << c.what;
            EXPECT_EQ(r.m_wireRecords, rec.m_wireRecords) << c.what;
        }
    }
}

// Values reach the record bit for bit, odd floats included; saving again gives the same
// bytes.
TEST(DataFileFormat, RecordRoundTripIsExact) {
    CDataFile rec = WithCircuit(5, 6);
    rec.m_bHasCvFit = 1;
    rec.m_nFitSteps = 3;
    rec.m_fitKfKo[2] = 1.5f;
    rec.m_fitAlpha[13] = 12.5f;
    rec.m_stepTexts[1][3] = u'Ω';
    rec.m_strMechanism = "A + e = B";
    // Three floats that a conversion or calculation could alter: a NaN with extra bits set, a
    // negative zero, and 1e-42, which is below the smallest normal float. The NaN is copied in as
    // bits so that its pattern is certain.
    uint32_t nan = 0x7FC01234;
    std::memcpy(&rec.m_rawY[7], &nan, 4);
    rec.m_rawY[8] = -0.0f;
    rec.m_rawY[9] = 1e-42f;
    rec.m_overlayFiles = {"/d/a.bin", "/d/ö.bin", "/e/c.bin"};
    rec.m_parallelFiles = {"/x/y.bin"};
    rec.m_nAnnotationCount = 2;
    // Annotation 0 is left blank, so the second slot must keep its place. The text has letters
    // outside ASCII, which have to survive the way into the file and back.
    rec.m_annotations[1] = DataAnnotation{3, 90, 0.25f, -1e-6f, "Peak Ä 1 µA"};
    rec.m_reserved[7] = 42;
    rec.m_nGraphWordC = 3;
    const std::vector<uint8_t> b = DataFileBytes(rec);
    CDataFile r;
    ASSERT_EQ(Read(b, r), DataFileStatus::Ok);
    // Comparing the vectors with == would fail on the NaN, which equals nothing, and would take
    // -0.0 for 0.0.
    EXPECT_EQ(std::memcmp(r.m_rawY.data(), rec.m_rawY.data(), 4 * rec.m_rawY.size()), 0);
    EXPECT_EQ(r.m_overlayFiles, rec.m_overlayFiles);
    EXPECT_EQ(r.m_annotations[1].text, "Peak Ä 1 µA");
    EXPECT_EQ(r.m_annotations[1].rotation, 90);
    EXPECT_EQ(r.m_strMechanism, rec.m_strMechanism);
    EXPECT_EQ(r.m_stepTexts[1][3], u'Ω');
    EXPECT_EQ(r.m_reserved[7], 42);
    EXPECT_EQ(r.m_nGraphWordC, 3);
    // Catches what the single checks above do not name: a stored value the reader dropped or
    // changed would give a different byte here.
    EXPECT_EQ(DataFileBytes(r), b);
}

TEST(DataFileFormat, WriterCounts) {
    struct Case {
        int id;
        const char* flag;
        long k;
    };
    const Case cases[] = {{14, nullptr, 4},         {0, "ProcFourierSpectrum", 3},
                          {12, nullptr, 2},         {17, nullptr, 2},
                          {28, nullptr, 2},         {0, "SecondChannelData", 2},
                          {1, "AuxInputOn", 2},     {4, "QcmOn", 2},
                          {0, "SourceFit", 2},      {1, "SourceFit", 1},
                          {0, nullptr, 1},          {26, nullptr, 1}};
    for (const Case& c : cases) {
        // The block starts at zero, so at most one flag is on in a case. SourceFit doubles the
        // arrays for technique 0 but not for 1: a flag counts only together with its technique.
        EcParamBlock p{};
        p.TechniqueId = c.id;
        p.PointCount = 100;
        if (c.flag) *ParamInt(p, *FindParamField(c.flag)) = 1;
        EXPECT_EQ(StoredValuesPerArray(p), 100 * c.k) << c.id;
    }
}

// The format's documentation lists the ordinals of groups 1 to 5 as the field table has them.
TEST(DataFileFormat, DocumentedOrdinalsMatchTheFieldTable) {
    std::ifstream doc(Root() + "/docs/data-file-format.md");
    ASSERT_TRUE(doc.good());
    std::map<std::string, std::pair<int, int>> listed;  // name -> group, ordinal
    std::string line;
    while (std::getline(doc, line)) {
        // Rows "| G<g> | <ordinal> | <offset> | <name> | ..."
        if (line.rfind("| G", 0) != 0) continue;
        std::stringstream ss(line);
        std::string cell[5];
        char bar;
        // Takes the leading bar, so that the five cells after it are group, ordinal, offset, name
        // and type. "| G2 | 7 | 444 | Name | f32 |" would be listed as Name with group 2 and
        // ordinal 7.
        ss >> bar;
        for (std::string& c : cell) {
            std::getline(ss, c, '|');
            c.erase(0, c.find_first_not_of(' '));
            // For a cell of blanks the search finds nothing, and npos + 1 wraps to 0, so the erase
            // leaves an empty string.
            c.erase(c.find_last_not_of(' ') + 1);
        }
        if (cell[0].size() < 2 || cell[1].empty() || !isdigit(uint8_t(cell[1][0])) ||
            cell[3].rfind("(", 0) == 0 || (cell[4] != "i32" && cell[4] != "f32"))
            continue;
        listed[cell[3]] = {cell[0][1] - '0', std::stoi(cell[1])};
    }
    std::map<int, int> ordinal;
    int fields = 0;
    for (const ParamField* f : SetupParamFields()) {
        // Ordinals count from 0 within each group, in the order SetupParamFields gives them.
        // Moving a field in that table therefore changes its ordinal, and this test then asks for
        // the document to follow.
        const int o = ordinal[f->group]++;
        ++fields;
        auto it = listed.find(f->name);
        ASSERT_NE(it, listed.end()) << f->name;
        EXPECT_EQ(it->second.first, f->group) << f->name;
        EXPECT_EQ(it->second.second, o) << f->name;
    }
    // The loop finds fields the document lacks; this count finds names the document has and the
    // table does not.
    EXPECT_EQ(int(listed.size()), fields + 2);  // with m_nRomVersion and m_nProgVersion
}

// A save too large for the writer's small-field buffer goes to the file in blocks: the file
// holds the bytes the memory writer makes, its checksum is that of its body, and arrays
// handed from elsewhere (a document's) give the same file as the record's own.
TEST(DataFileFormat, LargeSavesInBlocksAndFromOutsideArrays) {
    // mkdtemp writes the chosen name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/qel_datafile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    CDataFile rec = Cv1000();
    const size_t n = 300001;  // several blocks and a short last one
    rec.m_data.PointCount = int(n);
    // 600 segments would plan 300,000 points, one fewer than the record holds; 601 plan 300,500,
    // so the reader takes the sweep as covering them.
    Disp::Segments(rec.m_data) = 601;  // 500 points a segment
    rec.m_rawX.resize(n);
    rec.m_rawY.resize(n);
    for (size_t i = 0; i < n; ++i) {
        rec.m_rawX[i] = float(i) * 1e-4f;
        rec.m_rawY[i] = std::sin(float(i) * 1e-3f);
    }
    const std::vector<uint8_t> memory = DataFileBytes(rec);
    uint32_t crc;
    std::memcpy(&crc, memory.data() + 24, 4);
    EXPECT_EQ(crc, Crc32c(memory.data() + 64, memory.size() - 64));

    // m_bLoading sets the direction of SerializeBin: 0 writes the record to its open file, 1
    // further down fills it from one.
    rec.m_bLoading = 0;
    ASSERT_EQ(rec.m_file.Open(dir + "/own.bin", DataFileHandle::kWrite), 1);
    ASSERT_EQ(rec.SerializeBin(), 1);
    ASSERT_EQ(rec.m_file.Close(), 1);

    CDataFile shell = rec;  // the same record without arrays of its own
    // Swapping with an empty vector gives up the memory as well, so the shell has no values the
    // writer could fall back on.
    std::vector<float>().swap(shell.m_rawX);
    std::vector<float>().swap(shell.m_rawY);
    DataArrays outside;
    // Only points into rec's vectors, which therefore must stay alive and unchanged in size until
    // the write is done. The third array keeps its null pointer and count of 0.
    outside.x = rec.m_rawX.data();
    outside.nx = n;
    outside.y = rec.m_rawY.data();
    outside.ny = n;
    ASSERT_EQ(shell.m_file.Open(dir + "/outside.bin", DataFileHandle::kWrite), 1);
    ASSERT_EQ(WriteDataFile(shell, outside, shell.m_file), 1);
    ASSERT_EQ(shell.m_file.Close(), 1);

    for (const char* name : {"/own.bin", "/outside.bin"}) {
        std::vector<uint8_t> file;
        ASSERT_EQ(ReadWholeFile(dir + name, file), 1);
        EXPECT_TRUE(file == memory) << name;
        CDataFile back;
        back.m_bLoading = 1;
        ASSERT_EQ(back.m_file.Open(dir + name, DataFileHandle::kRead), 1);
        ASSERT_EQ(back.SerializeBin(), 1) << name;
        EXPECT_TRUE(back.m_rawY == rec.m_rawY);
    }
    std::filesystem::remove_all(dir);
}

// Arrays of several read blocks with a short last one come back exactly, from a file and from
// memory; a file that shrinks while it is read is refused and the record is left as it was.
TEST(DataFileFormat, LargeArraysLoadExactlyAndAShortReadLeavesTheRecordAlone) {
    char tmpl[] = "/tmp/qel_datafile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, path = dir + "/large.bin";
    CDataFile rec = Cv1000();
    const size_t n = 150001;
    rec.m_data.PointCount = int(n);
    Disp::Segments(rec.m_data) = 301;  // 500 points a segment
    rec.m_rawX.resize(n);
    rec.m_rawY.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Halves and quarters of this size are exact in a float and each point has its own value,
        // so a block that was lost, repeated or put in the wrong place would show.
        rec.m_rawX[i] = float(i) + 0.5f;
        rec.m_rawY[i] = -float(i) - 0.25f;
    }
    const std::vector<uint8_t> bytes = DataFileBytes(rec);
    ASSERT_EQ(WriteFileAtomically(path, bytes.data(), bytes.size()), 1);

    DataReadOptions o;
    CDataFile fromMemory;
    ASSERT_EQ(ReadDataFile(bytes.data(), bytes.size(), fromMemory, o), DataFileStatus::Ok);
    CDataFile fromFile;
    {
        BinaryReader in;
        ASSERT_EQ(in.Open(path), 1);
        ASSERT_EQ(ReadDataFile(in, fromFile, o), DataFileStatus::Ok);
    }
    for (const CDataFile* r : {&fromMemory, &fromFile}) {
        EXPECT_TRUE(r->m_rawX == rec.m_rawX);
        EXPECT_TRUE(r->m_rawY == rec.m_rawY);
        EXPECT_TRUE(r->m_rawAux.empty());
    }

    // Cut in the middle of the second array, after the reader has taken the file's size.
    CDataFile kept;
    kept.m_data.PointCount = 3;
    kept.m_rawX = {7, 8, 9};
    kept.m_rawY = {1, 2, 3};
    BinaryReader in;
    ASSERT_EQ(in.Open(path), 1);
    // Takes 300,000 bytes off the end: the 1,016 behind the arrays and about half of the 600,004
    // bytes of Y. X can still be read whole, so the refusal comes when much of the data has
    // already been taken in.
    ASSERT_EQ(truncate(path.c_str(), off_t(bytes.size() - 4 * (n / 2))), 0);
    EXPECT_EQ(ReadDataFile(in, kept, o), DataFileStatus::NotProper);
    EXPECT_EQ(kept.m_data.PointCount, 3);
    EXPECT_EQ(kept.m_rawX, (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(kept.m_rawY, (std::vector<float>{1, 2, 3}));
    std::filesystem::remove_all(dir);
}

// A link planted under the name the save would take first is left alone with its target; the
// save goes through another name and replaces the file.
TEST(DataFileFormat, SaveNeverFollowsALinkAtItsTemporaryName) {
    char tmpl[] = "/tmp/qel_datafile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string victim = dir + "/victim", target = dir + "/data.bin";
    ASSERT_EQ(WriteFileAtomically(victim, "precious", 8), 1);
    // Repeats the way the handle names its temporary file: a dot, the target's name, the process
    // id and a number from 0. If that naming changes this line has to follow, or the link no
    // longer stands in the save's way.
    const std::string planted = dir + "/.data.bin.tmp" + std::to_string(getpid()) + "-0";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    CDataFile rec = Cv1000();
    rec.m_bLoading = 0;
    ASSERT_EQ(rec.m_file.Open(target, DataFileHandle::kWrite), 1);
    // The temporary name is settled by Open, before anything is written, so it can be compared
    // here.
    EXPECT_NE(rec.m_file.TempPath(), planted);
    ASSERT_EQ(rec.SerializeBin(), 1);
    ASSERT_EQ(rec.m_file.Close(), 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(target, bytes), 1);
    EXPECT_TRUE(bytes == DataFileBytes(rec));
    // Had the save written through the link, the data file's bytes would be here in place of the
    // eight letters.
    ASSERT_EQ(ReadWholeFile(victim, bytes), 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "precious");
    // is_symlink looks at the name itself and not at what it points to, so this also shows that
    // the save did not remove or replace the link.
    EXPECT_TRUE(std::filesystem::is_symlink(planted));
    std::filesystem::remove_all(dir);
}
