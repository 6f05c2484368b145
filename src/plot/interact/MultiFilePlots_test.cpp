// Overlay and parallel plots chosen through their commands, on data files of several
// techniques written to a temporary folder: what the window is titled, what the legend
// names, which curves are drawn, and texts of side-by-side panels that keep clear of each
// other at the window sizes a lab's screens give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/interact/GraphicsTexts.h"
#include "testing/plot/interact/InteractTestFixture.h"
#include "datafile/FileCommands.h"

using namespace AppIds;
using namespace Graphics;
namespace fs = std::filesystem;

namespace {

// A recording whose glyphs keep their shape on any mapping, as a screen font's do: a glyph
// is half as wide as it is high on the device, however unequal the two logical scales are.
class GlyphShapedContext : public RecordingDrawContext {
public:
    using RecordingDrawContext::RecordingDrawContext;
    TextMetrics GetTextMetrics() override {
        TextMetrics tm = RecordingDrawContext::GetTextMetrics();
        tm.aveCharWidth = std::max(1, int(CharWidth(m_font, m_map) / m_map.ScaleX()));
        return tm;
    }
    SIZE GetTextExtent(const std::string& text) override {
        SIZE s = RecordingDrawContext::GetTextExtent(text);
        s.cx = int(Width(m_font, m_map, text) / m_map.ScaleX());
        return s;
    }
    // Device width of one glyph.
    static double CharWidth(const LogFont& f, const Mapping& m) {
        return SyntheticTextMetrics(f).height * m.ScaleY() / 2;
    }
    // Device width of a text: a point or a minus sign half a glyph, as in a screen font.
    static double Width(const LogFont& f, const Mapping& m, const std::string& text) {
        double glyphs = 0;
        for (char c : text) glyphs += c == '.' || c == '-' ? 0.5 : 1;
        return glyphs * CharWidth(f, m);
    }
};

struct Box {
    double left, top, right, bottom;
    std::string text;
};

// The device rectangle a text covers, turned as the screen context turns it.
Box BoxOf(const RecordingDrawContext::Primitive& p) {
    const double h = SyntheticTextMetrics(p.font).height * p.mapping.ScaleY();
    const double w = GlyphShapedContext::Width(p.font, p.mapping, p.text);
    const int ha = p.textAlign & 6, va = p.textAlign & 24;
    const double u0 = ha == TA_RIGHT ? -w : ha == TA_CENTER ? -w / 2 : 0;
    const double v0 = va == TA_BOTTOM ? -h : va == TA_BASELINE ? -0.8 * h : 0;
    const Mapping& m = p.mapping;
    const bool yFlipped = m.mode != MM_TEXT && (double(m.viewportExt.cy) * m.windowExt.cy < 0) !=
                                                   (double(m.viewportExt.cx) * m.windowExt.cx < 0);
    const double a = (yFlipped ? 1 : -1) * p.font.escapement / 10.0 * M_PI / 180;
    Box b{1e9, 1e9, -1e9, -1e9, p.text};
    for (double u : {u0, u0 + w})
        for (double v : {v0, v0 + h}) {
            const double x = p.device[0].x + u * std::cos(a) - v * std::sin(a);
            const double y = p.device[0].y + u * std::sin(a) + v * std::cos(a);
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// Two texts that share more than a pixel each way (cells that meet at a corner, a label's
// rounding, are apart).
bool Overlap(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 1 &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > 1;
}

}  // namespace

class MultiFilePlotTest : public InteractFixture {
protected:
    void SetUp() override {
        InteractFixture::SetUp();
        // The fixture files of a CV, an LSV, a Tafel plot and a chronoamperometry.
        for (int t : {1, 3, 4}) DocWith(t);
        ui->boxes.clear();
    }
    std::string PathOf(const char* scene) { return Home() + "/" + scene + ".bin"; }
    void Choose(std::initializer_list<const char*> scenes) {
        FileAnswer a;
        a.ok = true;
        for (const char* s : scenes) a.paths.push_back(PathOf(s));
        ui->QueueFileOpen(a);
    }
    bool Invoke(CEcDoc& d, int id) { return d.Commands().Invoke(id); }
};

// Two, three and four panels at the sizes of a lab's windows, a laptop's screen and less,
// half of one and a narrow one: no text of the page runs into another or off the page's
// sides. A Tafel plot's potentials (-0.75 .. -0.45) give the longest row of labels.
TEST_F(MultiFilePlotTest, ParallelPanelTextsKeepClearOfEachOther) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1366, 768}, {1280, 720}, {1024, 600}, {800, 600},
                          {683, 768},  {640, 480},  {500, 600}};
    GraphPrefs().showHeader = 1;
    for (int further : {1, 2, 3}) {
        CEcDoc& d = DocWith(0);
        if (further == 1) Choose({"tafel"});
        if (further == 2) Choose({"tafel", "lsv"});
        if (further == 3) Choose({"tafel", "lsv", "ca-cottrell"});
        ASSERT_TRUE(Invoke(d, ID_GRAPHICS_PARALLELPLOTS));
        ASSERT_EQ(d.m_nDisplayMode, 2);
        for (const Size& s : sizes) {
            GlyphShapedContext dc(s.w, s.h);
            CEcView v(d);
            v.OnDraw(dc);
            std::vector<Box> boxes;
            for (const auto& p : dc.Primitives())
                if (p.kind == RecordingDrawContext::Kind::Text && !p.text.empty())
                    boxes.push_back(BoxOf(p));
            const std::string where = std::to_string(further + 1) + " panels at " +
                                      std::to_string(s.w) + "x" + std::to_string(s.h);
            // Each panel's potentials are labelled (the Tafel panel at least at both ends
            // of a thinned row).
            size_t tafelLabels = 0;
            for (const Box& b : boxes) tafelLabels += b.text.rfind("-0.", 0) == 0 && b.text.size() == 5;
            EXPECT_GE(tafelLabels, 3u) << where;
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_GE(boxes[i].left, -1) << boxes[i].text << " " << where;
                EXPECT_LE(boxes[i].right, s.w + 1) << boxes[i].text << " " << where;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j]))
                        << "\"" << boxes[i].text << "\" and \"" << boxes[j].text << "\", "
                        << where;
            }
        }
    }
}

namespace {

size_t TimesShown(const RecordingDrawContext& rec, const std::string& text) {
    size_t k = 0;
    for (const std::string& t : rec.Texts()) k += t == text;
    return k;
}

}  // namespace

class OverlayTest : public MultiFilePlotTest {
protected:
    std::unique_ptr<RecordingDrawContext> Paint(CEcDoc& d) {
        auto rec = std::make_unique<RecordingDrawContext>(1200, 800);
        CEcView v(d);
        v.OnDraw(*rec);
        return rec;
    }
    // A copy of a fixture file under another name: the same data, not the window's file.
    const char* Copy(const char* scene) {
        const std::string to = Home() + "/" + scene + "-copy.bin";
        fs::copy_file(PathOf(scene), to, fs::copy_options::overwrite_existing);
        m_copies.push_back(std::string(scene) + "-copy");
        return m_copies.back().c_str();
    }
    std::deque<std::string> m_copies;
};

// The window's own file chosen among the overlay's files (as a user picks every file of a
// folder) is the data set: drawn and named once, and not listed again for Replot and Manage.
// Once the window's data are no longer that file's (a processing step, a run), the file is
// another curve and is drawn and named as one.
TEST_F(OverlayTest, TheWindowsOwnFileIsDrawnAndNamedOnce) {
    GraphPrefs().showResult = 1;
    for (bool changed : {false, true}) {
        CEcDoc& d = DocWith(0);
        if (changed) d.NewDataWritten();  // what every step that changes the data does
        Choose({"cv", "lsv"});
        ASSERT_TRUE(Invoke(d, ID_GRAPHICS_OVERLAYPLOTS));
        auto rec = Paint(d);
        EXPECT_EQ(TimesShown(*rec, "cv"), 1u) << changed;  // the data set's name
        EXPECT_EQ(TimesShown(*rec, "cv.bin"), changed ? 1u : 0u);
        EXPECT_EQ(TimesShown(*rec, "lsv.bin"), 1u);
        EXPECT_EQ(LinesIn(*rec, g_crCurve[1]) > 20, changed);
        EXPECT_GT(LinesIn(*rec, g_crCurve[2]), 20u);
        const std::vector<std::string> listed =
            changed ? std::vector<std::string>{PathOf("cv"), PathOf("lsv")}
                    : std::vector<std::string>{PathOf("lsv")};
        EXPECT_EQ(d.m_overlayFiles, listed) << changed;
    }
}

// Every pair of a CV, an LSV, a Tafel plot and a chronoamperometry (Cottrell form): a file
// whose plot shows the frame's quantities is drawn and named; any other is neither drawn
// nor listed as a curve, and the legend says it was not drawn and what it shows. The CV
// time display puts the data set's sweep against time, where a further file keeps its
// potentials.
TEST_F(OverlayTest, OnlyFilesOfTheFramesQuantitiesAreDrawn) {
    GraphPrefs().showResult = 1;
    struct Doc {
        int id;
        const char* scene;
        int kind;  // files of one kind plot the same quantities
    };
    const Doc docs[] = {{0, "cv", 0}, {1, "lsv", 0}, {3, "tafel", 1}, {4, "ca-cottrell", 2}};
    // What each kind's plot shows along X and along Y; the legend names the axis that differs
    // from the frame's (Y first).
    const char* xShows[] = {"Potential / V", "Potential / V", "1/Sqrt(time/sec)"};
    const char* yShows[] = {"Current / A", "log(Current/A)", "Current / A"};
    for (bool timeDisplay : {false, true})
        for (const Doc& host : docs)
            for (const Doc& file : docs) {
                GraphPrefs().cvTimeDisplay = timeDisplay ? 1 : 0;
                CEcDoc& d = DocWith(host.id);
                const char* copy = Copy(file.scene);
                const std::string name = std::string(copy) + ".bin";
                Choose({copy});
                ASSERT_TRUE(Invoke(d, ID_GRAPHICS_OVERLAYPLOTS));
                auto rec = Paint(d);
                const bool sweepTimed = timeDisplay && host.kind == 0;
                const bool drawn = host.kind == file.kind && !sweepTimed;
                const std::string where = std::string(file.scene) + " over " + host.scene +
                                          (timeDisplay ? " in time display" : "");
                EXPECT_EQ(LinesIn(*rec, g_crCurve[1]) > 20, drawn) << where;
                // A legend text too long for its room goes on in the next line.
                std::string written;
                for (const std::string& t : rec->Texts()) written += t;
                const bool yDiffers = std::string(yShows[file.kind]) != yShows[host.kind];
                const std::string note = name + ": not drawn, " +
                                         (yDiffers ? yShows[file.kind] : xShows[file.kind]);
                if (drawn) EXPECT_NE(written.find(name), std::string::npos) << where;
                else EXPECT_FALSE(rec->HasText(name)) << where;
                EXPECT_EQ(written.find(note) != std::string::npos, !drawn) << where << " " << note;
                GraphPrefs().cvTimeDisplay = 0;
            }
}

// A file's data set that gains a file list asks to be saved, and its window says so; a
// window whose data are unsaved already keeps the title that says what they are. Saving
// gives the window its file's name; choosing the same files again lists nothing new.
TEST_F(OverlayTest, AWindowWhoseFileListChangedIsTitledUnsaved) {
    struct Case {
        int command;
        const char* title;
    };
    for (const Case& c : {Case{ID_GRAPHICS_OVERLAYPLOTS, kOverlayUnsaved},
                          Case{ID_GRAPHICS_PARALLELPLOTS, kParallelUnsaved}})
        for (bool run : {false, true}) {
            CEcDoc& d = DocWith(0);
            EXPECT_EQ(d.m_bDataSaved, 1);
            if (run) {  // the window holds a run not saved yet
                d.NewDataWritten();
                d.m_bDataSaved = 0;
                d.SetTitle("Run Unsaved");
            }
            Choose({"lsv", "tafel"});
            ASSERT_TRUE(Invoke(d, c.command));
            EXPECT_EQ(d.m_bDataSaved, 0);
            EXPECT_EQ(d.GetTitle(), run ? "Run Unsaved" : c.title) << c.title << run;

            const std::string saved = Home() + "/with-files.bin";
            d.m_nSaveMode = 1;
            d.m_strSavePath = saved;
            ASSERT_EQ(SaveDataAs(d), 1);
            EXPECT_EQ(d.m_bDataSaved, 1);
            const std::string savedTitle = d.GetTitle();
            ASSERT_TRUE(Invoke(d, c.command == ID_GRAPHICS_OVERLAYPLOTS
                                      ? ID_GRAPHICS_REPLOTOVERLAY
                                      : ID_GRAPHICS_REPLOTPARALLEL));
            EXPECT_EQ(d.GetTitle(), savedTitle);
            EXPECT_EQ(d.m_bDataSaved, 1);

            // A file taken off the list in Manage.
            Next(c.command == ID_GRAPHICS_OVERLAYPLOTS ? kCaptionManageOverlay
                                                        : kCaptionManageParallel,
                 [](HeadlessDialogHost& h) {
                     h.dialog().Ctl(kIdFileListBox).multiSel = {2};
                     h.Press(kIdRemove);
                     h.Press(IDOK);
                 });
            ASSERT_TRUE(Invoke(d, c.command == ID_GRAPHICS_OVERLAYPLOTS
                                      ? ID_GRAPHICS_MANAGEOVERLAY
                                      : ID_GRAPHICS_MANAGEPARALLEL));
            EXPECT_EQ(d.GetTitle(), d.GetPathName().empty() ? savedTitle : c.title);
            EXPECT_EQ(d.m_bDataSaved, 0);
        }
}
