// The GUI tests' main: a QApplication on the offscreen platform, and a Qt message handler
// that fails the running test on any Qt warning (a painter conflict, for one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "gui/ProgramLocale.h"
#include "gui/testing/GuiTestBed.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_warnings;

void Handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // What the offscreen platform cannot do with native windows (size hints, raising).
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_warnings.push_back(msg.toStdString());
}

class WarningListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { TakeQtWarnings(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& w : TakeQtWarnings()) ADD_FAILURE() << "Qt warning: " << w;
    }
};

}  // namespace

std::vector<std::string> TakeQtWarnings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> out;
    out.swap(g_warnings);
    return out;
}

std::string EvidencePath(const std::string& name) {
    const std::string dir = QEL_EVIDENCE_DIR;
    QDir().mkpath(QString::fromStdString(dir));
    return dir + "/" + name;
}

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string runtime = QDir::tempPath().toStdString() + "/qel-gui-test-runtime";
    QDir().mkpath(QString::fromStdString(runtime));
    QFile::setPermissions(QString::fromStdString(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    qInstallMessageHandler(Handler);
    QApplication app(argc, argv);
    UseDecimalPointForNumbers();  // as the program does
    ::testing::UnitTest::GetInstance()->listeners().Append(new WarningListener);
    return RUN_ALL_TESTS();
}
