// The display of an opened file: derived over arrays that share their pages (as File/Open
// hands them out) it holds the very bits it holds over arrays of their own, and where it shows
// the stored current it leaves the shared pages unwritten.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "results/testing/DeriveFixture.h"
#include "app/DisplayFields.h"
#include "catalogue/TechniqueId.h"
#include "platform/FreshMemory.h"

namespace {

constexpr int kCapacity = 65536;  // floats an array: enough pages for the page-sharing test
constexpr size_t kBytes = size_t(kCapacity) * sizeof(float);

bool SameBits(const float* a, const float* b, long n) {
    return std::memcmp(a, b, size_t(n) * sizeof(float)) == 0;
}

enum class Kind { Cv, Lsv, Ca, Impedance };

struct Case {
    Kind kind;
    const char* name;
    bool perArea;
};

class OpenedDisplayTest : public DeriveFixture {
protected:
    // The settings of a run of the kind, over a full store; n the points of the first signal.
    long Settings(Kind kind, bool perArea) {
        long n = kCapacity;
        switch (kind) {
        case Kind::Cv:
            Technique(TechniqueId::Cv, kCapacity);
            doc.NextRunParams(SetupWriter::TestBed).InitE = -0.2f,
            doc.NextRunParams(SetupWriter::TestBed).HighE = 0.8f,
            doc.NextRunParams(SetupWriter::TestBed).LowE = -0.2f;
            doc.NextRunParams(SetupWriter::TestBed).InitPN = 1,
            Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 2;
            doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 2.0f / float(kCapacity);
            Disp::LastShownSegment(doc.NextRunParams(SetupWriter::TestBed)) = 2;
            break;
        case Kind::Lsv:
            Technique(TechniqueId::Lsv, kCapacity);
            doc.NextRunParams(SetupWriter::TestBed).InitE = -0.2f,
            doc.NextRunParams(SetupWriter::TestBed).HighE = 0.8f,
            doc.NextRunParams(SetupWriter::TestBed).LowE = -0.2f;
            doc.NextRunParams(SetupWriter::TestBed).InitPN = 1;
            doc.NextRunParams(SetupWriter::TestBed).SampleInterval = 1.0f / float(kCapacity);
            break;
        case Kind::Ca:
            n = kCapacity / 2;
            Technique(TechniqueId::Ca, int(n));
            Disp::PointsPerStep(doc.NextRunParams(SetupWriter::TestBed)) = int(n / 4);
            Disp::Segments(doc.NextRunParams(SetupWriter::TestBed)) = 4;
            break;
        case Kind::Impedance:
            n = kCapacity / 4;
            Technique(TechniqueId::Impedance, int(n));
            doc.NextRunParams(SetupWriter::TestBed).Frequency = 100;
            break;
        }
        doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = perArea ? 1 : 0;
        Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = perArea ? 0.07f : 1.0f;
        Sync();
        return n;
    }

    // Stored values of the shape of a run, with the values a copy must carry bit for bit.
    static void Values(std::vector<float>& x, std::vector<float>& y, Kind kind) {
        x.assign(size_t(kCapacity), 0.0f);
        y.assign(size_t(kCapacity), 0.0f);
        for (int i = 0; i < kCapacity; ++i) {
            const float t = float(i) / float(kCapacity);
            x[size_t(i)] = kind == Kind::Impedance ? 1e5f * std::pow(1e-5f, t) : -0.2f + t;
            y[size_t(i)] = 1e-6f * std::sin(40.0f * t) + 3e-9f * float(i % 7);
        }
        y[100] = -0.0f;
        y[101] = 1e-40f;  // below the normal floats
        y[102] = 0.0f;
    }

    // The arrays as File/Open makes them: acquisition and display read the same pages of one
    // block until written; or, where it can have no views, arrays of their own holding copies.
    void Store(const std::vector<float>& x, const std::vector<float>& y, bool shared) {
        doc.m_nCapacity = kCapacity;
        if (!shared) {
            Allocate(kCapacity);
            std::copy(x.begin(), x.end(), ax());
            std::copy(y.begin(), y.end(), ay());
            std::copy(x.begin(), x.end(), dx());
            std::copy(y.begin(), y.end(), dy());
            return;
        }
        block = std::make_unique<SharedValues>(2 * kBytes);
        ASSERT_TRUE(block->ok());
        ASSERT_TRUE(block->Write(0, x.data(), kBytes));
        ASSERT_TRUE(block->Write(kBytes, y.data(), kBytes));
        auto view = [&](size_t offset) {
            DocArrayDeleter release;
            release.release = [](float* p, size_t bytes) { ReleaseView(p, bytes); };
            release.bytes = kBytes;
            return DocArray(static_cast<float*>(block->View(offset, kBytes, kBytes)), release);
        };
        doc.TakeStoredArrays(view(0), view(kBytes));
        doc.m_pDataX = view(0), doc.m_pDataY = view(kBytes);
        ASSERT_TRUE(doc.AcqX() && doc.AcqY() && doc.m_pDataX && doc.m_pDataY);
        doc.m_pAuxX = DocArray(new float[size_t(kCapacity)]());
        doc.m_pAuxY = DocArray(new float[size_t(kCapacity)]());
    }

    std::unique_ptr<SharedValues> block;
};

const Case kCases[] = {
    {Kind::Cv, "CV", false},        {Kind::Cv, "CV per area", true},
    {Kind::Lsv, "LSV", false},      {Kind::Lsv, "LSV per area", true},
    {Kind::Ca, "CA", false},        {Kind::Ca, "CA per area", true},
    {Kind::Impedance, "impedance", false}, {Kind::Impedance, "impedance per area", true},
};

TEST_F(OpenedDisplayTest, SharedPagesShowTheBitsOwnArraysShow) {
    const bool pagemap = access("/proc/self/pagemap", R_OK) == 0;
    std::vector<float> x, y;
    for (const Case& c : kCases) {
        Values(x, y, c.kind);
        Settings(c.kind, c.perArea);
        Store(x, y, false);
        doc.PrepareDisplayData();
        const std::vector<float> ownX(dx(), dx() + kCapacity), ownY(dy(), dy() + kCapacity);
        const int first = First(), end = End();

        Settings(c.kind, c.perArea);
        Store(x, y, true);
        doc.PrepareDisplayData();
        EXPECT_EQ(First(), first) << c.name;
        EXPECT_EQ(End(), end) << c.name;
        EXPECT_TRUE(SameBits(dx(), ownX.data(), kCapacity)) << c.name;
        EXPECT_TRUE(SameBits(dy(), ownY.data(), kCapacity)) << c.name;
        EXPECT_TRUE(SameBits(ax(), x.data(), kCapacity)) << c.name;
        EXPECT_TRUE(SameBits(ay(), y.data(), kCapacity)) << c.name;

        // A sweep shows its stored current as it is, or each value over the area.
        if (c.kind == Kind::Cv || c.kind == Kind::Lsv) {
            ASSERT_LT(first, end) << c.name;
            std::vector<float> shown(y);
            if (c.perArea)
                for (float& v : shown) v = v / 0.07f;
            EXPECT_TRUE(SameBits(dy() + first, shown.data() + first, end - first)) << c.name;
            if (!c.perArea && pagemap) {
                EXPECT_TRUE(SameUnwrittenViews(dy(), ay(), kBytes)) << c.name;
            }
        }
        doc.TakeStoredArrays(nullptr, nullptr), doc.m_pDataX.reset(), doc.m_pDataY.reset();
        block.reset();
    }
}

// A display that shows something else (the power) takes the stored current again when the
// segment choice comes back to it, whichever arrays it is shown over.
TEST_F(OpenedDisplayTest, LsvCurrentComesBackAfterAnotherQuantity) {
    std::vector<float> x, y;
    Values(x, y, Kind::Lsv);
    for (bool shared : {false, true}) {
        Settings(Kind::Lsv, false);
        Disp::DataChoice(doc.NextRunParams(SetupWriter::TestBed)) = 3;  // power
        Sync();
        Store(x, y, shared);
        doc.PrepareDisplayData();
        ASSERT_LT(First(), End());
        EXPECT_FALSE(SameBits(dy() + First(), y.data() + First(), End() - First())) << shared;
        Disp::DataChoice(doc.DataSetParams(DataSetWriter::TestBed)) = 0;
        doc.SelectSegmentRange(1, 1);
        const long first = Disp::FirstShownPoint(doc.m_setup), end = Disp::ShownEnd(doc.m_setup);
        ASSERT_LT(first, end) << shared;
        EXPECT_TRUE(SameBits(dy() + first, y.data() + first, end - first)) << shared;
        EXPECT_TRUE(SameBits(ay(), y.data(), kCapacity)) << shared;
        doc.TakeStoredArrays(nullptr, nullptr), doc.m_pDataX.reset(), doc.m_pDataY.reset();
        block.reset();
    }
}

}  // namespace
