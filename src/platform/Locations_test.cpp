/*
 * Checks how the folders are chosen from the environment and which paths count as files. The
 * fixture gives each test a fresh temporary folder and puts QEL_HOME back afterwards. As the
 * folders are cached for the whole process, a test that changes a variable has to call
 * ResetForTests before it asks again.
 */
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
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/qel_loc_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        Locations::ResetForTests();
    }
    void TearDown() override {
        if (hadHome) setenv("QEL_HOME", oldHome.c_str(), 1);
        else unsetenv("QEL_HOME");
        // Reset after QEL_HOME is back, so the next lookup doesn't return a folder deleted below.
        Locations::ResetForTests();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    bool hadHome = false;
    std::string oldHome, dir;
};
}  // namespace

TEST_F(LocationsTest, QelHomeOverridesAndIsCreated) {
    std::string home = dir + "/a.b/home";  // a '.' in a folder name must not matter
    // The added slash has to be gone from the results, and both missing levels, a.b and home, have
    // to be made.
    setenv("QEL_HOME", (home + "/").c_str(), 1);
    EXPECT_EQ(Locations::ProgramFolder(), home);
    EXPECT_EQ(access(home.c_str(), W_OK), 0);
    // Holds while the test binary is named platform_test, with or without an extension.
    EXPECT_EQ(Locations::ExecutableName(), "platform_test");
    EXPECT_EQ(Locations::ProgramStem(), home + "/platform_test");
    EXPECT_EQ(Locations::InFolder("qel.ini"), home + "/qel.ini");
    EXPECT_EQ(Locations::SettingsStem(), home + "/platform_test");

    // Cached until reset.
    setenv("QEL_HOME", dir.c_str(), 1);
    EXPECT_EQ(Locations::ProgramFolder(), home);
    Locations::ResetForTests();
    EXPECT_EQ(Locations::ProgramFolder(), dir);
}

TEST_F(LocationsTest, WithoutQelHomeEverythingGoesToPerUserFolders) {
    // The executable's folder is writable here (a build folder): it must still not be used.
    unsetenv("QEL_HOME");
    const std::string exe = Locations::ExecutablePath();
    const std::string exeFolder = exe.substr(0, exe.rfind('/'));
    struct Case {
        const char* config;  // XDG_CONFIG_HOME, or nullptr for unset
        const char* data;    // XDG_DATA_HOME, likewise
        std::string settings, program;
    };
    // An absolute value in the first row is a mere marker: the loop puts dir + "/cfg" or dir +
    // "/dat" in its place. In the last row a relative path and an empty string both fall back to
    // HOME, as unset variables do.
    const Case cases[] = {
        {"/c", "/d", dir + "/cfg/qel", dir + "/dat/qel"},
        {nullptr, nullptr, dir + "/home/.config/qel", dir + "/home/.local/share/qel"},
        {"relative", "", dir + "/home/.config/qel", dir + "/home/.local/share/qel"},
    };
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may overwrite the string getenv pointed to.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (dir + "/home").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        if (c.config) setenv("XDG_CONFIG_HOME", c.config[0] == '/' ? (dir + "/cfg").c_str() : c.config, 1);
        else unsetenv("XDG_CONFIG_HOME");
        if (c.data) setenv("XDG_DATA_HOME", c.data[0] == '/' ? (dir + "/dat").c_str() : c.data, 1);
        else unsetenv("XDG_DATA_HOME");
        Locations::ResetForTests();
        EXPECT_EQ(Locations::SettingsFolder(), c.settings);
        EXPECT_EQ(Locations::SettingsStem(), c.settings + "/platform_test");
        EXPECT_EQ(Locations::ProgramFolder(), c.program);
        EXPECT_EQ(Locations::InFolder("impzero.bin"), c.program + "/impzero.bin");
        EXPECT_EQ(access(c.settings.c_str(), W_OK), 0);
        EXPECT_NE(Locations::ProgramFolder(), exeFolder);
    }
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(LocationsTest, FileExistsOnlyForFiles) {
    std::ofstream(dir + "/f.cfg") << "x";
    EXPECT_TRUE(Locations::FileExists(dir + "/f.cfg"));
    EXPECT_FALSE(Locations::FileExists(dir + "/g.cfg"));
    // stat succeeds here, so it is the S_ISDIR test that gives false.
    EXPECT_FALSE(Locations::FileExists(dir));
    EXPECT_FALSE(Locations::FileExists(""));
}
