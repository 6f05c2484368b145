// The circuit file reader handed a pipe, a device, a folder or an unreadable file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "impsim/ImpSimTesting.h"
#include "platform/HostileFiles.h"
#include "platform/ScriptedUi.h"

// Runs the reader on each special file and compares the circuit with a newly built one. The call
// goes through AnswersByItself so that a read which blocks is reported as a failure.
TEST(CircuitFileOpen, SpecialFilesAnswerAtOnceAndChangeNothing) {
    HostileFiles files("imp");
    for (const HostileFile& f : files.Files()) {
        ScriptedUi ui;
        auto c = std::make_unique<CImpCircuit>();
        auto before = std::make_unique<CImpCircuit>();
        c->m_strFileName = f.path;
        // Starts at -1 so that a read that never returned cannot pass for the refusal value 0.
        int read = -1;
        const bool byItself = files.AnswersByItself([&] { read = c->ReadImpFile(); });
        EXPECT_TRUE(byItself) << f.what;
        EXPECT_EQ(read, 0) << f.what;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This file is not exist!"}) << f.what;
        EXPECT_EQ(c->m_nElementCount, before->m_nElementCount);
        EXPECT_EQ(std::memcmp(c->m_elements, before->m_elements, sizeof c->m_elements), 0) << f.what;
    }
}
