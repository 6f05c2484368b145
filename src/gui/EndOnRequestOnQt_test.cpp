// A request to end the program (a signal) that comes while a command waits in a box: the box
// closes, the command finishes with its documents still there, and then the main window
// closes. File/Open, Import, Save As and a run, each with a real modal box on screen.
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/AppIds.h"
#include "gui/EndOnRequest.h"
#include "gui/QtUi.h"
#include "gui/testing/GuiTestBed.h"

namespace {

// The scripted answers for file choices and dialogs, but message boxes on screen, each in its
// own modal loop as the program shows them.
class BoxesOnScreenUi : public ScriptedUi {
public:
    int MessageBox(const std::string& text, const std::string& caption, int type) override {
        shown.push_back(text);
        return real.MessageBox(text, caption, type);
    }
    QtUi real;
    std::vector<std::string> shown;
};

class EndOnRequestOnQt : public MainWindowBed {
protected:
    // Starts the program with boxes on screen and the request machinery of the program (its
    // commands dispatched here, outside any event loop; no deadline).
    void StartWithBoxes() {
        ui.reset();
        auto boxes = std::make_unique<BoxesOnScreenUi>();
        onScreen = boxes.get();
        ui = std::move(boxes);
        Start();
        onScreen->real.SetOwner(win.get());
        ending = std::make_unique<EndOnRequest>(*app, *win, 0, nullptr);
    }
    // Runs `command` and asks the program to end as soon as a box is up inside it; true when
    // the main window then closed by itself.
    bool EndsWhileABoxIsUp(const std::function<void()>& command) {
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
            watch.stop();
            requested = true;
            ending->Request();
        });
        watch.start();
        command();
        QElapsedTimer t;
        t.start();
        while (win->isVisible() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !win->isVisible();
    }
    void TearDown() override {
        ending.reset();
        onScreen = nullptr;
        MainWindowBed::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = home + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    BoxesOnScreenUi* onScreen = nullptr;
    std::unique_ptr<EndOnRequest> ending;
    bool requested = false;
};

// Each command waits in a box when the request comes; the box goes, the command returns, the
// window closes, and every document with it.
TEST_F(EndOnRequestOnQt, ACommandInABoxFinishesBeforeTheWindowCloses) {
    struct Case {
        const char* name;
        std::function<void()> command;  // queues its answers, then runs
        const char* box;                // the box it waits in
    };
    const Case cases[] = {
        {"File/Open of a refused file",
         [&] {
             ui->QueueFileOpen(FileAnswer{true, {Write("bad.bin", std::string(300, 'x'))}, 1});
             MenuAction(AppIds::ID_FILE_OPEN)->trigger();
         },
         "Not a proper data file."},
        {"Import of a refused file",
         [&] {
             ui->QueueFileOpen(FileAnswer{true, {Write("bad.txt", "nothing to read\n")}, 1});
             win->Dispatch(AppIds::ID_FILE_IMPORTTEXTFILE);
         },
         "No line names the columns"},
        {"Save As into a missing folder",
         [&] {
             CEcDoc& doc = *win->ActiveDocument();
             doc.DataSetParams(DataSetWriter::TestBed).PointCount = 3;
             doc.NextRunParams(SetupWriter::TestBed) = doc.m_data;
             ui->QueueFileSave(FileAnswer{true, {home + "/missing/x.bin"}, 1});
             win->Dispatch(AppIds::ID_FILE_SAVE_AS);
         },
         "Can not open file for write."},
        {"a run without an instrument", [&] { win->Dispatch(AppIds::ID_CONTROL_RUNEXPERIMENT); },
         "Link failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {  // a program of its own for each
            TearDown();
            SetUp();
        }
        StartWithBoxes();
        EXPECT_TRUE(EndsWhileABoxIsUp(c.command));
        ASSERT_TRUE(requested);
        ASSERT_FALSE(onScreen->shown.empty());
        EXPECT_NE(onScreen->shown.front().find(c.box), std::string::npos) << onScreen->shown.front();
        EXPECT_EQ(app->GetDocumentCount(), 0);
    }
}

}  // namespace
