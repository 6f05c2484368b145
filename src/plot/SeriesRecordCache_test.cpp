// The overlay and parallel plots' further files: read and derived at the first paint, taken
// again at the next ones while the file on disk and the settings their derivation reads
// stand; each change of these reads what it changed again, and draws what a view that never
// read them draws.
#include "plot/SeriesRecordCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataRecord.h"
#include "datafile/RecordReader.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "catalogue/TechniqueId.h"
#include "testing/DocTestFixture.h"
#include "testing/plot/CvRecord.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A 400-point CV (two sweeps) whose wave stands at `e0`, with an electrode area of 0.5 cm^2.
CDataFile Cv(float e0, long n = 400) { return CvRecord(e0, 0.5f, n); }

bool Write(CDataFile f, const std::string& path) {
    f.m_bLoading = 0;
    return f.m_file.Open(path, DataFileHandle::kWrite) && f.SerializeBin() && f.m_file.Close();
}

// A file replaced as an editor saves it: written beside and renamed over the old one.
bool Replace(const CDataFile& f, const std::string& path) {
    return Write(f, path + ".new") && std::rename((path + ".new").c_str(), path.c_str()) == 0;
}

// What a paint drew, primitive by primitive, on the device.
std::string Drawn(const RecordingDrawContext& rec) {
    std::ostringstream out;
    for (const auto& p : rec.Primitives()) {
        out << int(p.kind) << " " << p.pen.color << " " << p.text;
        for (const POINT& q : p.device) out << " " << q.x << "," << q.y;
        out << "\n";
    }
    return out.str();
}

// Reads as the data-file reader does, into the record's vectors: the values never go to a
// block of which the record's arrays are views.
class VectorsReader : public RecordReader {
public:
    int ReadRecord(const std::string& path, CDataFile& out) override {
        out.m_pInto = nullptr;
        out.m_nCapacity = 0;
        return DataFileRecordReader().ReadRecord(path, out);
    }
};

}  // namespace

class SeriesRecordsTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetViewGlobalsForTests();
        SetRecordReader(nullptr);
        // The files here are written moments before they are drawn; the rule for files that
        // recent has a test of its own.
        SeriesRecordCache::SetUntrustedAge(0ns);
        doc = &NewDoc();
        const CDataFile own = Cv(0.1f, 300);
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)})
            *b = own.m_data;
        for (size_t i = 0; i < own.m_rawX.size(); ++i) {
            doc->NewStoredValues().x[i] = doc->m_pDataX[i] = own.m_rawX[i];
            doc->NewStoredValues().y[i] = doc->m_pDataY[i] = own.m_rawY[i];
        }
        doc->m_strDataName = "own data";
        doc->PrepareDisplayData();
        doc->m_bAutoRange = 1;  // drawn at the first paint
        GraphPrefs().showResult = 1;
        view = std::make_unique<CEcView>(*doc);
    }
    void TearDown() override {
        view.reset();
        SeriesRecordCache::SetUntrustedAge(2s);
        DocFixture::TearDown();
    }
    std::string Path(const char* name) const { return Home() + "/" + name; }
    // The overlay (mode 1) or parallel plot (mode 2) of the named files of Home().
    void Show(int mode, std::initializer_list<const char*> names) {
        doc->m_strSeriesList.clear();
        for (const char* n : names)
            doc->m_strSeriesList += (doc->m_strSeriesList.empty() ? "" : "|") + Path(n);
        doc->m_strSeriesRest = doc->m_strSeriesList;
        doc->m_nSeriesFiles = int(names.size());
        doc->m_nDisplayMode = mode;
    }
    std::string PaintWith(CEcView& v, int w = 800, int h = 600) {
        RecordingDrawContext rec(w, h);
        v.OnDraw(rec);
        return Drawn(rec);
    }
    std::string Paint(int w = 800, int h = 600) { return PaintWith(*view, w, h); }
    // What a view that never read the files draws.
    std::string Fresh(int w = 800, int h = 600) {
        CEcView other(*doc);
        return PaintWith(other, w, h);
    }

    CEcDoc* doc = nullptr;
    std::unique_ptr<CEcView> view;
};

TEST_F(SeriesRecordsTest, EachFileReadOncePerChangeOfWhatItsDerivationReads) {
    ASSERT_TRUE(Write(Cv(-0.1f), Path("a.bin")));
    ASSERT_TRUE(Write(Cv(0.2f), Path("b.bin")));
    Show(1, {"a.bin", "b.bin"});
    long loads = SeriesRecordCache::Loads();
    const long points = SeriesPointsDrawn();
    const std::string first = Paint();
    EXPECT_EQ(SeriesRecordCache::Loads(), loads + 2);
    EXPECT_EQ(SeriesPointsDrawn(), points + 800);  // both files, every point
    EXPECT_NE(first.find("b.bin"), std::string::npos);
    // Repaints, at the same size and resized, read nothing and draw what a first paint draws;
    // at the same size the curves drawn before are drawn again without going through their
    // points, resized they are traced again.
    loads = SeriesRecordCache::Loads();
    const long traced = KeptCurve::Traced();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(KeptCurve::Traced(), traced);
    EXPECT_EQ(Paint(1200, 700), Fresh(1200, 700));
    EXPECT_EQ(KeptCurve::Traced(), traced + 4);
    EXPECT_EQ(SeriesRecordCache::Loads(), loads + 2);  // the fresh view's
    EXPECT_EQ(SeriesPointsDrawn(), points + 4 * 800);
    EXPECT_TRUE(doc->m_overlayFiles.empty());  // the command lists the files, not the paint

    struct Change {
        const char* what;
        long reads;    // files read again by the kept view
        bool visible;  // the plot changes
        std::function<void()> apply;
    } changes[] = {
        {"b.bin saved over with another wave", 1, true,
         [&] { ASSERT_TRUE(Replace(Cv(0.3f), Path("b.bin"))); }},
        {"b.bin rewritten in place, longer", 1, true,
         [&] { ASSERT_TRUE(Write(Cv(0.3f, 402), Path("b.bin"))); }},
        {"c.bin added to the list", 1, true,
         [&] {
             ASSERT_TRUE(Write(Cv(0.0f, 200), Path("c.bin")));
             Show(1, {"a.bin", "b.bin", "c.bin"});
         }},
        {"a.bin taken off the list", 0, true,
         [&] {
             Show(1, {"b.bin", "c.bin"});
         }},
        {"Current Density on in the document", 2, true,
         [&] {
             doc->NextRunParams(SetupWriter::TestBed).CurrentDensity =
                 doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
         }},
        {"Apply to Overlay: the files per area as the document", 2, true,
         [&] { GraphPrefs().applyToOverlay = 1; }},
        // An overlay is shown per its own area: the document's is no input of its derivation.
        {"the document's electrode area", 0, false,
         [&] { Disp::ElectrodeArea(doc->NextRunParams(SetupWriter::TestBed)) = 2.0f; }},
        {"the document's Data choice", 2, false,
         [&] { Disp::DataChoice(doc->NextRunParams(SetupWriter::TestBed)) = 1; }},
        {"parallel panels", 2, true, [&] { doc->m_nDisplayMode = 2; }},
        {"c.bin removed from the disk", 0, true, [&] { fs::remove(Path("c.bin")); }},
        {"c.bin back on the disk", 1, true,
         [&] { ASSERT_TRUE(Write(Cv(-0.2f, 200), Path("c.bin"))); }},
    };
    std::string last = first;
    for (const Change& c : changes) {
        c.apply();
        loads = SeriesRecordCache::Loads();
        const std::string now = Paint();
        EXPECT_EQ(SeriesRecordCache::Loads(), loads + c.reads) << c.what;
        if (c.visible) {
            EXPECT_NE(now, last) << c.what;
        }
        EXPECT_EQ(now, Fresh()) << c.what;
        loads = SeriesRecordCache::Loads();
        EXPECT_EQ(Paint(), now) << c.what;
        EXPECT_EQ(SeriesRecordCache::Loads(), loads) << c.what;
        last = now;
    }
    GraphPrefs().applyToOverlay = 0;
    // Back to the data set alone: nothing kept; the overlay again reads its files again.
    doc->m_nDisplayMode = 0;
    Paint();
    doc->m_nDisplayMode = 1;
    loads = SeriesRecordCache::Loads();
    Paint();
    EXPECT_EQ(SeriesRecordCache::Loads(), loads + 2);
}

// A further file's values are read into a block, and the record's arrays are views of it that
// its derivation writes in place: drawn in each plot mode, with and without Current Density
// (which divides the currents in the arrays) and for a Tafel plot (which takes their
// logarithms), a record read that way draws what a record read into vectors draws.
TEST_F(SeriesRecordsTest, RecordsReadAsViewsDrawAsRecordsReadIntoVectors) {
    ASSERT_TRUE(Write(Cv(-0.1f), Path("a.bin")));
    CDataFile tafel = Cv(0.05f, 600);
    tafel.m_data.TechniqueId = TechniqueId::Tafel;
    Disp::Segments(tafel.m_data) = 1;
    ASSERT_TRUE(Write(tafel, Path("tafel.bin")));
    VectorsReader vectors;
    for (int density : {0, 1}) {
        for (int mode : {1, 2}) {
            doc->NextRunParams(SetupWriter::TestBed).CurrentDensity =
                doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = density;
            Show(mode, {"a.bin", "tafel.bin"});
            SetRecordReader(nullptr);
            const long loads = SeriesRecordCache::Loads();
            const std::string asViews = Fresh();
            SetRecordReader(&vectors);
            const std::string asVectors = Fresh();
            SetRecordReader(nullptr);
            EXPECT_EQ(SeriesRecordCache::Loads(), loads + 4);
            EXPECT_NE(asViews.find("tafel.bin"), std::string::npos);
            EXPECT_EQ(asViews, asVectors) << "density " << density << ", mode " << mode;
        }
    }
}

// Each paint of the overlay and parallel plots ends with the document's data set put back from
// its setup set, the data arrays reading the acquisition values over every value the data set
// stores, as CopySetupToData leaves them, whatever the paint's own derivation (here Current
// Density, which divides the currents) wrote there.
TEST_F(SeriesRecordsTest, PaintPutsTheDataSetBack) {
    ASSERT_TRUE(Write(Cv(-0.1f), Path("a.bin")));
    doc->NextRunParams(SetupWriter::TestBed).CurrentDensity =
        doc->DataSetParams(DataSetWriter::TestBed).CurrentDensity = 1;
    const long n = doc->m_setup.PointCount;
    ASSERT_GT(n, 0);
    for (int mode : {1, 2}) {
        Show(mode, {"a.bin"});
        for (int paint = 0; paint < 2; ++paint) {
            Paint(800 + 100 * paint, 600);
            EXPECT_TRUE(std::equal(doc->AcqX(), doc->AcqX() + n, doc->m_pDataX.get()))
                << "mode " << mode;
            EXPECT_TRUE(std::equal(doc->AcqY(), doc->AcqY() + n, doc->m_pDataY.get()))
                << "mode " << mode;
            EXPECT_EQ(doc->m_data.CurrentDensity, doc->m_setup.CurrentDensity);
            EXPECT_EQ(doc->m_data.PointCount, n);
        }
    }
}

// A record's derivation may work out a zero-current potential (an LSV file shown as its
// zero-current window): the document's analysis value is its own data set's, and neither a
// paint that derives the file nor one that takes the kept record changes it.
TEST_F(SeriesRecordsTest, FurtherFilesLeaveTheDocumentsZeroCurrentPotential) {
    CDataFile lsv = Cv(0.1f);
    lsv.m_data.TechniqueId = TechniqueId::Lsv;
    Disp::DataChoice(lsv.m_data) = 1;
    for (float& y : lsv.m_rawY) y -= 0.5e-6f;  // crosses zero at 0.1 V
    ASSERT_TRUE(Write(lsv, Path("lsv.bin")));
    Show(1, {"lsv.bin"});
    doc->m_fZeroCurrentE = 7.0f;
    const std::string first = Paint();
    EXPECT_EQ(doc->m_fZeroCurrentE, 7.0f);
    const long loads = SeriesRecordCache::Loads();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(SeriesRecordCache::Loads(), loads);
    EXPECT_EQ(doc->m_fZeroCurrentE, 7.0f);
    Fresh();
    EXPECT_EQ(doc->m_fZeroCurrentE, 7.0f);
}

// Two writes within one tick of a file system's clock leave the same times: a file changed
// that recently is read at every paint until its change lies far enough back.
TEST_F(SeriesRecordsTest, RecentlyChangedFileReadAtEveryPaint) {
    ASSERT_TRUE(Write(Cv(-0.1f), Path("a.bin")));
    Show(2, {"a.bin"});
    SeriesRecordCache::SetUntrustedAge(std::chrono::hours(1));
    long loads = SeriesRecordCache::Loads();
    const std::string first = Paint();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(SeriesRecordCache::Loads(), loads + 2);
    SeriesRecordCache::SetUntrustedAge(0ns);
    Paint();
    loads = SeriesRecordCache::Loads();
    EXPECT_EQ(Paint(), first);
    EXPECT_EQ(SeriesRecordCache::Loads(), loads);
}

// The derivation of a record reads of the document only what the cache's key holds: a setup
// set differing in every other field derives every technique's record to the same bits.
TEST_F(SeriesRecordsTest, RecordDerivationReadsNoOtherDocumentSetting) {
    const char* keyed[] = {"CurrentDensity", "ChannelDisplay"};
    EcParamBlock other = doc->m_setup;
    int k = 0;
    for (const ParamField& f : ParamFieldTable()) {
        bool isKey = false;
        for (const char* n : keyed) isKey = isKey || std::strcmp(f.name, n) == 0;
        if (isKey) continue;
        ++k;
        SetParamValue(other, f, f.type == ParamType::Int ? 3 + k % 5 : 0.37 + 0.01 * (k % 7));
    }
    const EcParamBlock plain = doc->m_setup;
    for (int density : {0, 1}) {
        for (int id = 0; id < TechniqueId::kCount; ++id) {
            for (int form : {0, 1, 2, 3}) {
                for (int mode : {1, 2}) {
                    auto derive = [&](const EcParamBlock& setup) {
                        doc->NextRunParams(SetupWriter::TestBed) = setup;
                        doc->NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
                        doc->m_nDisplayMode = mode;
                        DataRecord r;
                        r.m_file = Cv(0.05f, 240);
                        r.Params().TechniqueId = id;
                        Disp::DisplayForm(r.Params()) = form;
                        r.Params().CurrentDensity = 1 - density;
                        Disp::Segments(r.Params()) = 2, Disp::PointsPerStep(r.Params()) = 60;
                        doc->PrepareRecordDisplayData(r);
                        std::string bits(reinterpret_cast<const char*>(&r.Params()),
                                         sizeof(EcParamBlock));
                        bits.append(reinterpret_cast<const char*>(r.m_x.data()), r.m_x.size() * 4);
                        bits.append(reinterpret_cast<const char*>(r.m_y.data()), r.m_y.size() * 4);
                        return bits + std::to_string(r.m_nPlotMode);
                    };
                    EXPECT_EQ(derive(plain), derive(other))
                        << "technique " << id << " form " << form << " mode " << mode << " density "
                        << density;
                }
            }
        }
    }
    doc->NextRunParams(SetupWriter::TestBed) = plain;
}

// The record's key holds the inputs the derivation is handed: a record derived from inputs
// taken in one state of the document is the record derived in that state, whatever the
// document holds when it is derived; each state has a key of its own.
TEST_F(SeriesRecordsTest, RecordDerivedFromTheInputsItIsKeptUnder) {
    const EcParamBlock plain = doc->m_setup;
    const auto reset = [&] {
        doc->NextRunParams(SetupWriter::TestBed) = plain;
        doc->m_nDisplayMode = 1;
        GraphPrefs().applyToOverlay = 0;
    };
    // A record that shows per area by its own choice, 0.5 cm2.
    const auto derive = [&](const RecordInputs* in) {
        DataRecord r;
        r.m_file = Cv(0.05f, 240);
        r.Params().CurrentDensity = 1;
        Disp::ElectrodeArea(r.Params()) = 0.5f;
        if (in) Derive::PrepareRecord(DataSetOf(*doc), *in, r.Arrays());
        else doc->PrepareRecordDisplayData(r);
        std::string bits(reinterpret_cast<const char*>(&r.Params()), sizeof(EcParamBlock));
        bits.append(reinterpret_cast<const char*>(r.m_x.data()), r.m_x.size() * 4);
        bits.append(reinterpret_cast<const char*>(r.m_y.data()), r.m_y.size() * 4);
        return bits + std::to_string(r.m_nPlotMode);
    };
    const struct {
        const char* what;
        std::function<void()> apply;
    } states[] = {
        {"an overlay", [] {}},
        {"Apply to Overlay: the document's choice, off", [] { GraphPrefs().applyToOverlay = 1; }},
        {"Apply to Overlay with Current Density on",
         [&] {
             GraphPrefs().applyToOverlay = 1,
             doc->NextRunParams(SetupWriter::TestBed).CurrentDensity = 1;
         }},
        {"Current Density on alone",
         [&] { doc->NextRunParams(SetupWriter::TestBed).CurrentDensity = 1; }},
        {"the document's Data choice",
         [&] { Disp::DataChoice(doc->NextRunParams(SetupWriter::TestBed)) = 1; }},
        {"parallel panels", [&] { doc->m_nDisplayMode = 2; }},
    };
    std::vector<RecordInputs> keys;
    std::vector<std::string> records;
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        reset();
        s.apply();
        const RecordInputs in = RecordInputs::Of(DataSetOf(*doc));
        const std::string there = derive(nullptr);
        for (const RecordInputs& k : keys) EXPECT_FALSE(k == in);
        keys.push_back(in);
        records.push_back(there);
        // The document in another state: the record follows the inputs, not the document.
        reset();
        doc->NextRunParams(SetupWriter::TestBed).CurrentDensity = 1, doc->m_nDisplayMode = 0;
        EXPECT_EQ(derive(&in), there);
    }
    reset();
    // The inputs matter: the document's choice, off, takes the record's division away.
    EXPECT_NE(records[1], records[0]);
    EXPECT_EQ(records[2], records[0]);
}
