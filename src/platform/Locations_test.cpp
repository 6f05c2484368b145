#include "platform/Locations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {
class LocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("QEL_HOME");
        hadHome = home != nullptr;
        if (home) oldHome = home;
        char tmpl[] = "/tmp/qel_loc_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Locations::ResetForTests();
    }
    void TearDown() override {
        if (hadHome) setenv("QEL_HOME", oldHome.c_str(), 1);
        else unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    bool hadHome = false;
    std::string oldHome, dir;
};
}  // namespace

TEST_F(LocationsTest, QelHomeOverridesAndIsCreated) {
    std::string home = dir + "/a.b/home";  // a '.' in a folder name must not matter
    setenv("QEL_HOME", (home + "/").c_str(), 1);
    EXPECT_EQ(Locations::ProgramFolder(), home);
    EXPECT_EQ(access(home.c_str(), W_OK), 0);
    EXPECT_EQ(Locations::ExecutableName(), "platform_test");
    EXPECT_EQ(Locations::ProgramStem(), home + "/platform_test");
    EXPECT_EQ(Locations::InFolder("qel.ini"), home + "/qel.ini");

    // Cached until reset.
    setenv("QEL_HOME", dir.c_str(), 1);
    EXPECT_EQ(Locations::ProgramFolder(), home);
    Locations::ResetForTests();
    EXPECT_EQ(Locations::ProgramFolder(), dir);
}

TEST_F(LocationsTest, WithoutQelHomeTheWritableExecutableFolderIsUsed) {
    unsetenv("QEL_HOME");
    std::string exe = Locations::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_test");
    std::string exeFolder = exe.substr(0, exe.rfind('/'));
    if (access(exeFolder.c_str(), W_OK) != 0) GTEST_SKIP() << "build folder not writable";
    EXPECT_EQ(Locations::ProgramFolder(), exeFolder);
}

TEST_F(LocationsTest, FileExistsOnlyForFiles) {
    std::ofstream(dir + "/f.cfg") << "x";
    EXPECT_TRUE(Locations::FileExists(dir + "/f.cfg"));
    EXPECT_FALSE(Locations::FileExists(dir + "/g.cfg"));
    EXPECT_FALSE(Locations::FileExists(dir));
    EXPECT_FALSE(Locations::FileExists(""));
}
