/*
 * Exercises the technique dialog settings through a real profile file: set, save, reset, load,
 * compare. The settings object and the selected profile are shared by the whole process, so the
 * fixture gives each test an empty file and default settings before its body runs. The cases cover
 * the exact text written, a category list without its closing separator, and the keys built from
 * the dialog's category texts.
 */
#include "techniques/TechniqueDialogSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/ProfileKeys.h"
#include "platform/Profile.h"
#include "techniques/TechniqueTexts.h"
#include "testing/FileBytes.h"

namespace {

class TechniqueSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the directory name keeps test processes running at the same time from
        // sharing one qel.ini.
        m_dir = std::filesystem::temp_directory_path() /
                ("qel_techsettings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_ini = (m_dir / "qel.ini").string();
        // Removes a file left behind by an earlier run that had the same process id and never
        // reached TearDown.
        std::filesystem::remove(m_ini);
        ASSERT_EQ(Profile::SetFile(m_ini), 1);
        ResetTechniqueDialogSettings();
    }
    void TearDown() override {
        ResetTechniqueDialogSettings();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::string m_ini;
};

TEST_F(TechniqueSettingsTest, SaveWritesStableSection) {
    TechniqueDialogSettings& s = TechniqueSettings();
    s.alwaysShowParams = 1;
    s.defaultTechnique = 4;
    s.runNow = 0;
    s.showOnNewDocument = 1;
    s.showOnStartup = 0;
    s.viewAsTree = 1;
    // Inserted against key order on purpose: the map sorts PotentialSweep before Time-Based, and
    // the expected text below depends on that.
    s.expandCategory["Time-Based"] = 0;
    s.expandCategory["PotentialSweep"] = 1;
    SaveTechniqueDialogSettings();

    std::string text = FileText(m_ini);
    // Line ends are the profile's business; compare the lines.
    std::string flat;
    for (char c : text) {
        if (c != '\r') flat += c;
    }
    EXPECT_EQ(flat,
              "[CM2360]\n"
              "AlwaysShowParams=1\n"
              "DefaultTechnique=4\n"
              "RunNow=0\n"
              "ShowOnNewDocument=1\n"
              "ShowOnStartup=0\n"
              "ViewAsTree=1\n"
              "ExpandCategoryPotentialSweep=1\n"
              "ExpandCategoryTime-Based=0\n"
              "Categories=PotentialSweep|Time-Based|\n");

    // Without this reset the checks would pass on the values still in memory, even if loading did
    // nothing.
    ResetTechniqueDialogSettings();
    LoadTechniqueDialogSettings();
    EXPECT_EQ(TechniqueSettings().alwaysShowParams, 1);
    EXPECT_EQ(TechniqueSettings().defaultTechnique, 4);
    EXPECT_EQ(TechniqueSettings().showOnNewDocument, 1);
    EXPECT_EQ(TechniqueSettings().viewAsTree, 1);
    EXPECT_EQ(TechniqueSettings().expandCategory,
              (std::map<std::string, int>{{"PotentialSweep", 1}, {"Time-Based", 0}}));
}

TEST_F(TechniqueSettingsTest, LoadIgnoresTextAfterLastSeparatorAndKeepsDefaults) {
    // No separator follows Time-Based, so that name is not taken, even though its own expand key
    // is set to 1 below.
    Profile::WriteProfileString("CM2360", "Categories", "PotentialSweep|Time-Based");
    Profile::WriteProfileInt("CM2360", "ExpandCategoryPotentialSweep", 1);
    Profile::WriteProfileInt("CM2360", "ExpandCategoryTime-Based", 1);
    Profile::WriteProfileInt("CM2360", "RunNow", 1);
    TechniqueSettings().showOnStartup = 1;  // absent key keeps the current value
    LoadTechniqueDialogSettings();
    EXPECT_EQ(TechniqueSettings().expandCategory,
              (std::map<std::string, int>{{"PotentialSweep", 1}}));
    EXPECT_EQ(TechniqueSettings().runNow, 1);
    EXPECT_EQ(TechniqueSettings().showOnStartup, 1);
}

// The profile takes back every category the tree can save: none is read as damage.
TEST_F(TechniqueSettingsTest, EveryCategoryOfTheTreeSurvivesSaveAndLoad) {
    // Discards what was recorded before this test, so the last check concerns only this save and
    // load.
    ProfileKeys::TakeDamaged();
    std::map<std::string, int> all;
    for (const char* text : TechText::kCategories) {
        std::string key;
        for (const char* c = text; *c; ++c)
            if (*c != ' ') key += *c;
        // The key drops blanks but keeps other signs: "Potential Step/Pulse" becomes
        // "PotentialStep/Pulse".
        all[key] = 1;
    }
    TechniqueSettings().expandCategory = all;
    SaveTechniqueDialogSettings();
    ResetTechniqueDialogSettings();
    LoadTechniqueDialogSettings();
    EXPECT_EQ(TechniqueSettings().expandCategory, all);
    EXPECT_TRUE(ProfileKeys::TakeDamaged().empty());
}

}  // namespace
