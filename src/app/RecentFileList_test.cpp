/*
 * Checks the list in memory alone, with neither ReadList nor WriteList called.
 */
#include "app/RecentFileList.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFileList, NewestFirstWithoutRepeatsAndAtMostEight) {
    CRecentFileList list;
    for (int i = 1; i <= 10; ++i) list.Add("/d/f" + std::to_string(i));
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.Get(0), "/d/f10");
    // Ten paths meet a limit of eight, so f1 and f2 have dropped off the end.
    EXPECT_EQ(list.Get(7), "/d/f3");
    list.Add("/d/f5");
    EXPECT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.Get(0), "/d/f5");
    EXPECT_EQ(list.Get(1), "/d/f10");
    list.Remove(0);
    EXPECT_EQ(list.Get(0), "/d/f10");
    EXPECT_EQ(list.Get(8), "");
    EXPECT_EQ(list.Get(-1), "");
}

}  // namespace
