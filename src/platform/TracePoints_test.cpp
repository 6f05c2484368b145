#include "platform/TracePoints.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Silent without QEL_TRACE; with it, an open's first page is followed by three plain reads of
// the opened file, once, every time on the same two clocks (the wall's and the process's CPU).
TEST(TracePoints, OpenThenFirstPageThenThePlainRead) {
    char tmpl[] = "/tmp/qel_trace_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, trace = dir + "/trace", data = dir + "/data.bin";
    std::ofstream(data, std::ios::binary) << std::string(300000, 'x');
    unsetenv("QEL_TRACE");
    TracePoint("open", data);
    TracePoint("page");
    EXPECT_FALSE(std::filesystem::exists(trace));

    setenv("QEL_TRACE", trace.c_str(), 1);
    TracePoint("page");  // no open before it: no read
    TracePoint("open", data);
    TracePoint("page");
    TracePoint("page");
    TracePoint("open", dir + "/missing.bin");
    TracePoint("page");
    unsetenv("QEL_TRACE");

    std::ifstream in(trace);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        lines.emplace_back();
        for (std::string w; words >> w;) lines.back().push_back(w);
    }
    ASSERT_EQ(lines.size(), 12u);
    const char* names[] = {"page", "open", "page", "read", "read", "read",
                           "page", "open", "page", "read", "read", "read"};
    long long last = 0, lastCpu = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_GE(lines[i].size(), 3u) << i;
        EXPECT_EQ(lines[i][0], names[i]) << i;
        const bool read = lines[i][0] == "read";
        if (read) {
            ASSERT_EQ(lines[i].size(), 6u) << i;
        }
        const long long t = std::stoll(lines[i][1]);
        const long long cpu = std::stoll(lines[i][read ? 4 : 2]);
        EXPECT_GE(t, last) << i;
        EXPECT_GE(cpu, lastCpu) << i;
        last = read ? std::stoll(lines[i][2]) : t;
        lastCpu = read ? std::stoll(lines[i][5]) : cpu;
    }
    EXPECT_EQ(lines[1][3], data);
    for (int i : {3, 4, 5}) EXPECT_EQ(lines[i][3], "300000");
    for (int i : {9, 10, 11}) EXPECT_EQ(lines[i][3], "-1");  // the file that could not be read
    std::filesystem::remove_all(dir);
}
