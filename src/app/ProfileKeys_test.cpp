/*
 * Runs ProfileKeys::Allowed over a table of section, key, value and expected verdict, covering
 * number, technique, category list and path rows as well as a key without a row. No profile is
 * read and no damage is noted, so the cases are independent of each other and of their order.
 */
#include "app/ProfileKeys.h"

#include <gtest/gtest.h>

namespace {

// What each kind of key takes, as the profile reads it (trimmed): only what the program
// itself could have written there.
TEST(ProfileKeys, EachKeyTakesOnlyWhatTheProgramWrites) {
    // Values sit on both sides of a rule's edge: 2147483648 is one above the largest int, and
    // 99999999999 has eleven digits where ten are the limit. The DefaultTechnique rows depend on
    // the catalogue offering 28 but not 6, so a change there can fail this test.
    const struct {
        const char* section;
        const char* key;
        std::string value;
        bool allowed;
    } cases[] = {
        {"CEcApp", "AutoscanDisabledOnStartup", "1", true},
        {"CEcApp", "AutoscanDisabledOnStartup", "+0", true},
        {"CEcApp", "AutoscanDisabledOnStartup", "-2147483648", false},
        {"CEcApp", "AutoscanDisabledOnStartup", "2", false},
        {"CEcApp", "AutoscanDisabledOnStartup", "1x", false},
        {"CEcApp", "AutoscanDisabledOnStartup", "", false},
        {"cecapp", "AUTOSCANDISABLEDONSTARTUP", "5", false},  // the profile ignores case
        {"CEcApp", "ProgramVersion", "-2147483648", true},
        {"CEcApp", "ProgramVersion", "2147483648", false},
        {"CEcApp", "InstrumentModel", "99999999999", false},
        {"CM2360", "DefaultTechnique", "28", true},
        {"CM2360", "DefaultTechnique", "6", false},
        {"CM2360", "DefaultTechnique", "-1", false},
        {"CM2360", "ExpandCategoryOther", "1", true},
        {"CM2360", "ExpandCategoryOther", "2", false},
        {"CM2360", "Categories", "", true},
        {"CM2360", "Categories", "Other|Specialty|", true},
        {"CM2360", "Categories", "Other|Other|", false},
        {"CM2360", "Categories", "Other||", false},
        {"CM2360", "Categories", "Potential Sweep|", false},
        {"CMacro", "RunOnOK", "1", true},
        {"Recent File List", "File3", "/data/cv 1.bin", true},
        {"Recent File List", "File3", "/data/cv\t1.bin", false},
        {"Recent File List", "File3", "/" + std::string(5000, 'a'), false},
        {"CEcApp", "SomethingElse", "\x01", true},  // a key the program does not read
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row, named by the
    // streamed text.
    for (const auto& c : cases)
        EXPECT_EQ(ProfileKeys::Allowed(c.section, c.key, c.value), c.allowed)
            << c.section << " " << c.key << "=" << c.value;
}

}  // namespace
