/*
 * Checks against a real file that the debug log writes nothing while its environment variable is
 * unset, and appends each text unchanged once the variable names a file.
 */
#include "platform/DebugLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

TEST(DebugLog, SilentUnlessNamedThenAppends) {
    const std::string path = "/tmp/qel_debuglog_" + std::to_string(getpid()) + ".txt";
    // A file left under this name would break the exact comparison below.
    std::remove(path.c_str());
    unsetenv("QEL_DEBUG_LOG");
    EXPECT_FALSE(DebugLogEnabled());
    AppendDebugLog("lost\n");

    setenv("QEL_DEBUG_LOG", path.c_str(), 1);
    EXPECT_TRUE(DebugLogEnabled());
    AppendDebugLog("one\n");
    AppendDebugLog(std::string(1000, 'x') + "\n");  // no length limit
    unsetenv("QEL_DEBUG_LOG");

    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "one\n" + std::string(1000, 'x') + "\n");
    std::remove(path.c_str());
}

}  // namespace
