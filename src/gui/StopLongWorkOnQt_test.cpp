// Stop of a long Convert to Text, pressed as a user presses it: a click on the progress window's
// Stop button or Escape on that window, while the lines are being written. On the offscreen
// platform Qt's test input reaches the widget; on X11 (the gui_x11_test program, under a
// virtual X server) the click and the key go through the X server into Qt's event queue as a
// user's do, the road on which a window that paints before each pump once kept them from
// ever arriving.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppIds.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileTable.h"
#include "gui/QtUi.h"
#include "gui/testing/GuiTestBed.h"
#include "techniques/SweepPlan.h"
#include "datafile/FileCommands.h"

#ifdef QEL_X11_INPUT
#include <xcb/xcb.h>
#endif

namespace fs = std::filesystem;

namespace {

// Dialogs, the progress window and its Stop are Qt's own; the file chooser answers with the
// files to convert and the boxes are noted, so that nothing but the work waits for the user.
class ChooserAnsweringUi : public QtUi {
public:
    using QtUi::QtUi;
    std::vector<std::string> files;
    std::vector<std::string> boxes;
    FileAnswer ChooseFileToOpen(const FileChoice&) override { return FileAnswer{true, files, 1}; }
    int MessageBox(const std::string& text, const std::string&, int) override {
        boxes.push_back(text);
        return IDOK;
    }
};

enum class Press { StopButton, EscapeKey };

#ifdef QEL_X11_INPUT
// A click or a key sent to the window through the X server, as the server delivers a user's.
class XInput {
public:
    XInput() : m_conn(xcb_connect(nullptr, nullptr)) {}
    ~XInput() { xcb_disconnect(m_conn); }
    bool Ok() const { return xcb_connection_has_error(m_conn) == 0; }

    void Click(QWidget& target) {
        QWidget* top = target.window();
        const QPoint at = target.mapTo(top, target.rect().center());
        const QPoint onScreen = target.mapToGlobal(target.rect().center());
        for (const bool down : {true, false}) {
            xcb_button_press_event_t e{};
            e.response_type = down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
            e.detail = 1;
            e.time = ++m_time;
            e.root = Root();
            e.event = xcb_window_t(top->winId());
            e.root_x = int16_t(onScreen.x()), e.root_y = int16_t(onScreen.y());
            e.event_x = int16_t(at.x()), e.event_y = int16_t(at.y());
            e.state = down ? 0 : XCB_BUTTON_MASK_1;
            e.same_screen = 1;
            Send(e.event, &e);
        }
    }
    // Escape on the window, which the user has made the one with the keyboard.
    void Escape(QWidget& window) {
        const xcb_window_t w = xcb_window_t(window.winId());
        xcb_set_input_focus(m_conn, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        const xcb_keycode_t code = KeycodeOf(0xff1b);  // the Escape keysym
        for (const bool down : {true, false}) {
            xcb_key_press_event_t e{};
            e.response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
            e.detail = code;
            e.time = ++m_time;
            e.root = Root();
            e.event = w;
            e.same_screen = 1;
            Send(w, &e);
        }
    }

private:
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root; }
    template <class Event>
    void Send(xcb_window_t to, const Event* e) {
        char raw[32] = {};
        std::memcpy(raw, e, sizeof(Event));
        xcb_send_event(m_conn, 0, to, 0, raw);
        // Handled by the server before the work goes on: what is left is Qt's to read.
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }
    xcb_keycode_t KeycodeOf(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        const uint8_t first = setup->min_keycode, count = uint8_t(setup->max_keycode - first + 1);
        xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(m_conn, xcb_get_keyboard_mapping(m_conn, first, count), nullptr);
        xcb_keycode_t found = 9;  // Escape's code on the usual keymaps
        if (map) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int k = 0; k < count * map->keysyms_per_keycode; ++k)
                if (syms[k] == keysym) {
                    found = xcb_keycode_t(first + k / map->keysyms_per_keycode);
                    break;
                }
            free(map);
        }
        return found;
    }
    xcb_connection_t* m_conn;
    xcb_timestamp_t m_time = 1000;
};
#endif

class StopLongWorkOnQt : public MainWindowBed {
protected:
    // A CV of `n` points saved at `path`, with segments enough for them.
    void SaveLongCv(const std::string& path, int n) {
        CEcDoc& d = *win->ActiveDocument();
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        SelectTechnique(d, 0);
        s.HighE = 0.01f, s.LowE = -0.01f, s.InitE = 0.01f, s.FinalE = 0.01f, s.InitPN = 0;
        s.SampleInterval = 0.001f, Disp::Segments(s) = 2;
        s.PointCount = n;
        Disp::FirstShownPoint(s) = 0;
        Disp::ShownEnd(s) = n;
        const long k = StoredValuesPerArray(s);
        for (long i = 0; i < k; ++i) {
            d.NewStoredValues().x[size_t(i)] = 0.01f - 0.001f * float(i % 20);
            d.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(float(i));
        }
        const SweepPlan plan = PlanSweep(s.InitE, s.HighE, s.LowE, s.InitPN, s.SampleInterval);
        for (long end = 0; SweepSegmentEnd(plan, LastPlannedSegment(Disp::Segments(s)), end) && end < n;)
            Disp::Segments(s) = std::floor(Disp::Segments(s)) + 1;
        d.CopySetupToData();
        d.m_nSaveMode = 1;
        d.m_strSavePath = path;
        ASSERT_EQ(SaveDataAs(d), 1);
    }

    // The progress window, once it is on the display, or null.
    static QWidget* ProgressWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* host = qobject_cast<DialogHost*>(w))
                if (host->isVisible() && host->windowTitle() == DataFileTexts::kConvertCaption &&
                    host->windowHandle() && host->windowHandle()->isExposed())
                    return host;
        return nullptr;
    }
    static QPushButton* StopButton(QWidget& window) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == DataFileTexts::kConvertStop) return b;
        return nullptr;
    }
};

// The file being written is not put in place (an older text of the same name stays as it was),
// nothing is left beside it, the window is gone and the user is told which file was not
// written; the conversion ends well before its last lines. Table: Stop's button and Escape ×
// no text file before and an older one.
TEST_F(StopLongWorkOnQt, StopOrEscapeDuringConvertToTextEndsIt) {
    Start();
#ifdef QEL_X11_INPUT
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XInput x;
    ASSERT_TRUE(x.Ok());
#endif
    ChooserAnsweringUi qtUi(win.get());
    Ui* before = &CurrentUi();
    SetUi(&qtUi);
    const std::string folder = home + "/convert";
    fs::create_directories(folder);
    const std::string bin = folder + "/long.bin", text = folder + "/long.txt";
    constexpr int kPoints = 250000;  // three blocks of lines, each followed by a pump
    SaveLongCv(bin, kPoints);
    qtUi.files = {bin};
    const std::string older = "an older listing\r\n";
    for (const Press press : {Press::StopButton, Press::EscapeKey}) {
        for (const bool textBefore : {false, true}) {
            SCOPED_TRACE(std::string(press == Press::StopButton ? "Stop" : "Escape") +
                         (textBefore ? ", older text" : ", no text"));
            fs::remove(text);
            if (textBefore) std::ofstream(text, std::ios::binary) << older;
            qtUi.boxes.clear();
            int pumps = 0;
            bool pressed = false;
            SetPumpHook([&] {
                ++pumps;
                PumpProgramEvents();
            });
            QTimer presser;
            QObject::connect(&presser, &QTimer::timeout, [&] {
                QWidget* window = ProgressWindow();
                QPushButton* stop = window ? StopButton(*window) : nullptr;
                if (!stop) return;
                presser.stop();
                pressed = true;
#ifdef QEL_X11_INPUT
                if (press == Press::StopButton) x.Click(*stop);
                else x.Escape(*window);
#else
                if (press == Press::StopButton) QTest::mouseClick(stop, Qt::LeftButton);
                else QTest::keyClick(window, Qt::Key_Escape);
#endif
            });
            presser.start(0);
            ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_FILE_CONVERTTOTEXT));
            presser.stop();
            InstallQtPump();
            Settle();
            ASSERT_TRUE(pressed) << "the progress window never showed";
            // After the question whether to replace the older text, if there is one.
            ASSERT_EQ(qtUi.boxes.size(), textBefore ? 2u : 1u);
            EXPECT_EQ(qtUi.boxes.back(), "Convert to Text was stopped: " + text +
                                             " was not written, and no later file was converted.");
            EXPECT_LT(pumps, kPoints / 65536);
            if (textBefore) {
                std::ifstream in(text, std::ios::binary);
                std::stringstream kept;
                kept << in.rdbuf();
                EXPECT_EQ(kept.str(), older);
            } else {
                EXPECT_FALSE(fs::exists(text));
            }
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            std::vector<std::string> expected = {"long.bin"};
            if (textBefore) expected.push_back("long.txt");
            EXPECT_EQ(names, expected);
            EXPECT_EQ(ProgressWindow(), nullptr);
        }
    }
    SetUi(before);
}

}  // namespace
