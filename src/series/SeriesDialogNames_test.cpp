// The names records reach the dialog controls by, and the list selectors they set.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "series/GatedDialogs.h"
#include "series/SeriesRegistry.h"
#include "series/testing/SeriesTestKit.h"

namespace {

class SeriesDialogNames : public SeriesTestKit::SettingsTest {};

// A record reaches a control by any of its names; a name that answered two controls would
// move a value into the wrong one. Every name with its element is taken once per class.
TEST_F(SeriesDialogNames, EveryNameAnswersOneControl) {
    std::vector<const SeriesDialogSpec*> specs;
    for (const GatedDialogFamily& f : GatedDialogFamilies())
        for (const SeriesDialogSpec& s : f.tables) specs.push_back(&s);
    for (const SeriesDialogSpec* s : SeriesDialogs()) specs.push_back(s);
    for (const SeriesDialogSpec* s : specs) {
        std::map<std::pair<std::string, int>, int> owner;  // name and element -> row
        int row = 0;
        for (const SeriesMemberRow& r : SeriesRows(*s)) {
            ++row;
            if (r.kind == SRowKind::Button) continue;
            std::vector<std::pair<std::string, int>> names = r.names;
            names.emplace_back(r.member, r.element);
            for (const auto& n : names) {
                const auto [it, fresh] = owner.emplace(n, row);
                EXPECT_TRUE(fresh || it->second == row)
                    << s->name << ": " << n.first << "[" << n.second << "] answers rows "
                    << it->second << " and " << row;
            }
        }
    }
}

// The list selector a record sets before display chooses what the sensitivity list shows;
// left as constructed, the list is the one the selected series' dispatch relies on.
TEST_F(SeriesDialogNames, SweepStepAndNoiseListsFollowTheSelector) {
    struct Case {
        const char* cls;
        int selector;  // -99: as constructed
        int count;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"CSsf", -99, 12, "1.e-001", "1.e-002"},   {"CSsf", 1, 12, "2.e-001", "1.e-002"},
        {"CEcn23C", -99, 9, "1.e-001", "1.e-002"}, {"CEcn23C", 0, 7, "1.e-003", "1.e-004"},
        {"CEcn23C", 2, 9, "1.e-001", "1.e-002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.selector));
        const SeriesDialogSpec* table = FindGatedDialog(c.cls);
        ASSERT_NE(table, nullptr);
        CSeriesDialog d(*table);
        d.FillSamples();
        if (c.selector != -99) *d.IntMember("m_iSensitivityList") = c.selector;
        *d.IntMember("m_iSensitivity") = 1;
        HeadlessDialogHost h(d);
        h.Init();
        const std::vector<std::string>& items = d.Ctl(321).items;
        ASSERT_EQ(int(items.size()), c.count);
        EXPECT_EQ(items[0], c.first);
        EXPECT_EQ(items[1], c.second);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(*d.IntMember("m_iSensitivity"), 1);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
