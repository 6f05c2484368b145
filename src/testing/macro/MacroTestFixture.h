#pragma once
// A document, the scripted Ui and a debug log in the test's folder; Run() runs a macro text
// and checks that every ending leaves the running, stop and run-failed flags down.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "macro/MacroCommands.h"
#include "testing/DocTestFixture.h"
#include "app/Globals.h"
#include "macro/Macro.h"
#include "testing/FileBytes.h"

// The lines of a log file, which is then removed.
inline std::vector<std::string> TakeLogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::remove(path.c_str());
    return lines;
}

// Runs a macro text in the document; every ending leaves the running and the run's stop and
// failure flags down.
inline void RunMacroText(CEcDoc& doc, const std::string& text) {
    g_strMacroText = text;
    RunMacro(doc);
    EXPECT_EQ(Modes().Is(Mode::Macro), 0);
    EXPECT_EQ(doc.m_bRunStopped, 0);
    EXPECT_EQ(doc.m_bRunFailed, 0);
}

class MacroFixture : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        m_log = Home() + "/debug.log";
        setenv("QEL_DEBUG_LOG", m_log.c_str(), 1);
        doc = &NewDoc();
        g_strDataFolder = Home();
    }
    void TearDown() override {
        SetPumpHook({});
        unsetenv("QEL_DEBUG_LOG");
        DocFixture::TearDown();
    }
    void Run(const std::string& text) {
        RunMacroText(*doc, text);
        EXPECT_EQ(g_bStopRun, 0);
    }
    // The debug log's lines, emptied for the next macro.
    std::vector<std::string> Log() { return TakeLogLines(m_log); }
    // The texts of the boxes shown, emptied for the next macro.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts = ui->Texts();
        ui->boxes.clear();
        return texts;
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    CEcDoc* doc = nullptr;

private:
    std::string m_log;
};
