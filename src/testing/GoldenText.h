#pragma once
// A text compared with its golden file. Every golden test goes through here: with
// QEL_UPDATE_GOLDEN=1 in the environment it writes the text as the new golden instead (the
// change to be read in the diff before committing; docs/adding-a-technique.md lists the goldens
// a new technique changes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Whether this run rewrites the golden files instead of comparing with them.
inline bool UpdatingGoldens() {
    return std::getenv("QEL_UPDATE_GOLDEN") != nullptr;
}

// The first line where two texts part, counted from 1, with the line of each.
struct GoldenDifference {
    int line = 0;
    std::string got, want;
};

inline GoldenDifference FirstDifference(const std::string& got, const std::string& want) {
    std::istringstream a(got), b(want);
    GoldenDifference d;
    for (;;) {
        ++d.line;
        const bool moreA = bool(std::getline(a, d.got));
        const bool moreB = bool(std::getline(b, d.want));
        if (!moreA && !moreB) {
            d.got = d.want = "(the same lines; only the last line break differs)";
            return d;
        }
        if (!moreA) d.got = "(end of text)";
        if (!moreB) d.want = "(end of golden)";
        if (!moreA || !moreB || d.got != d.want) return d;
    }
}

// The goldens run to thousands of lines: a failure names the first line that differs rather
// than printing both texts whole.
inline void CompareWithGolden(const std::string& path, const std::string& text) {
    if (UpdatingGoldens()) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing " << path;
    std::stringstream want;
    want << in.rdbuf();
    if (text == want.str()) return;
    const GoldenDifference d = FirstDifference(text, want.str());
    ADD_FAILURE() << path << " differs from line " << d.line << ":\n  now:    " << d.got
                  << "\n  golden: " << d.want;
}
