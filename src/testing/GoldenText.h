#pragma once
// A text compared with its golden file; QEL_UPDATE_GOLDEN=1 writes the text as the golden
// instead (to be read before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline void CompareWithGolden(const std::string& path, const std::string& text) {
    if (std::getenv("QEL_UPDATE_GOLDEN")) {
        std::ofstream(path) << text;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "missing " << path;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(text, want.str()) << path;
}
