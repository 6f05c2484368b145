// The engine that turns a dialog table into a live dialog, on a small table of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/SeriesDialog.h"

namespace {

using K = SRowKind;

std::vector<std::string> MakeAB() { return {"a", "b"}; }
std::vector<std::string> MakeXYZ() { return {"x", "y", "z"}; }
// The count must agree with the maker's result; the dump prints it beside the name, as in AB(2).
const SeriesList kAB{"AB", 2, MakeAB};
const SeriesList kXYZ{"XYZ", 3, MakeXYZ};

constexpr const char* kOpts[] = {"One", "Two"};
constexpr int kOptIds[] = {301, 302};
constexpr int kPairIds[] = {311, 312};

// clang-format off
constexpr SeriesVoc vE      {"m_fE",        K::Float,  10, "E", nullptr, nullptr, nullptr, nullptr, 0, "m_fPotential"};
constexpr SeriesVoc vN      {"m_iN",        K::Int,    11, "N"};
constexpr SeriesVoc vSens   {"m_iSens",     K::List,   12, "Sens"};
// A member without a control: id 0 and no label, dumped with dashes for order and id. Its value
// picks the list that fills control 12.
constexpr SeriesVoc vSel    {"m_iList",     K::Member, 0,  ""};
constexpr SeriesVoc vHarm   {"m_bHarmonic", K::Check,  13, "Harmonic"};
constexpr SeriesVoc vAuto   {"m_bAuto",     K::Check,  14, "Auto"};
constexpr SeriesVoc vQcm    {"m_bQcm",      K::Check,  15, "QCM"};
// A radio group's value is the index of its checked button in kOptIds, so button 302 stands for 1.
// Without a default it starts at -1, no button chosen.
constexpr SeriesVoc vMode   {"m_iMode",     K::Radio,  301, "", kOptIds, nullptr, "Mode", kOpts, 2};
constexpr SeriesVoc vPair   {"m_iPair",     K::Radio,  311, "", kPairIds, nullptr, "Pair", kOpts, 2};
constexpr SeriesVoc vStore  {"m_iStored",   K::List,   16, "Stored"};
// The false on the last two rows keeps them out of the exchange: they get no order number in the
// dump, and OK does not read them back. Only their handlers move the user's choice into the
// member.
constexpr SeriesOrd kOrder[] = {{&vE}, {&vN}, {&vSens}, {&vSel}, {&vHarm}, {&vAuto}, {&vQcm}, {&vMode}, {&vPair, 1, nullptr, false}, {&vStore, 1, nullptr, false}};
// The count's default of 0 lies outside 1..5, so the tests that press OK on this dialog first set
// m_iN to 1.
constexpr SeriesRange kRanges[] = {{"m_fE", -2, 2}, {"m_iN", 1, 5}};
constexpr SeriesDefault kDefaults[] = {{"m_iList", 1}, {"m_iPair", 1}};
// Control 12 follows m_iList: 0 gives AB, 1 gives XYZ, and a value without an entry leaves it
// empty. Control 16 holds XYZ whatever the members say.
constexpr SeriesListChoice kLists[] = {{12, nullptr, "m_iList", {{{0, &kAB}, {1, &kXYZ}}}, 2, nullptr}, {16, &kXYZ}};
// The edit with id 11 is enabled only while m_iMode is 1, so it starts disabled at the default of
// -1.
constexpr SeriesRule kRules[] = {{"m_iMode", 0, 11, 1}};
// Exclusive refuses a check on 14 while m_bQcm is set. The radio and selection handlers store into
// their members at the moment of the user's action, not at OK.
constexpr SeriesHandler kHandlers[] = {{SHandler::Exclusive, 14, "m_bAuto", 0, "m_bQcm"}, {SHandler::ToggleEnable, 15, "m_bQcm"}, {SHandler::ModeRadio, 301, "m_iMode"}, {SHandler::RadioStore, 311, "m_iPair"},
                                       {SHandler::StoreSelection, 16, "m_iStored"}};
constexpr SeriesInit kInit[] = {{SInit::TitleSwitch, "m_bHarmonic", nullptr, 1, "Second"}};
const SeriesDialogSpec kSpec{"CTest", 900, "First", 200, 100, 0, {kOrder}, kRanges, kDefaults, kLists, {kRules}, {kHandlers}, {kInit}};
// clang-format on

class SeriesEngineTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so the boxes one test checks were not recorded by
    // another.
    ScriptedUi ui;
};

TEST_F(SeriesEngineTest, MembersByNameAndAliasWithTheirDefaults) {
    CSeriesDialog d(kSpec);
    ASSERT_NE(d.FloatMember("m_fE"), nullptr);
    // Both names must give the same address, not just equal values, since callers write through
    // the pointer.
    EXPECT_EQ(d.FloatMember("m_fE"), d.FloatMember("m_fPotential"));
    // A lookup of the wrong type answers null just as an unknown name does, so a float can never
    // be written through an int pointer.
    EXPECT_EQ(d.IntMember("m_fE"), nullptr);
    EXPECT_EQ(d.FloatMember("m_iN"), nullptr);
    EXPECT_EQ(d.IntMember("m_iNope"), nullptr);
    EXPECT_EQ(*d.IntMember("m_iList"), 1);
    // Lists and radios without a default start at -1, nothing selected, while a plain integer
    // starts at 0 even where its range excludes it.
    EXPECT_EQ(*d.IntMember("m_iSens"), -1);
    EXPECT_EQ(*d.IntMember("m_iMode"), -1);
    EXPECT_EQ(*d.IntMember("m_iN"), 0);
    // No help button where the template has none.
    EXPECT_EQ(d.FindControl(kSeriesHelpId), nullptr);
    EXPECT_NE(d.FindControl(1), nullptr);
}

// A record may name a numbered control as an element of its own array, and one element of a
// table by a name of its own; the names lead to the same slot the exchange fills.
constexpr int kTableIds[4] = {21, 22, 23, 24};
// clang-format off
constexpr SeriesVoc vDur3  {"m_fDuration3", K::Float, 20, "Duration", nullptr, nullptr, nullptr, nullptr, 0, "m_fDuration[2] m_fTime3"};
constexpr SeriesVoc vTable {"m_fTable",     K::Float, 0,  "",         kTableIds, nullptr, nullptr, nullptr, 0, "m_table"};
// Two rows share the one vocabulary entry: elements 0 and 1, then 2 and 3. The second row's names
// start at its own first element, so m_fPulseE[1] and m_fStep[0] both mean m_fTable[2].
constexpr SeriesOrd kNamedOrder[] = {{&vDur3}, {&vTable, 2, nullptr, true, 0}, {&vTable, 2, nullptr, true, 2, "m_fPulseE[1] m_fStep"}};
constexpr SeriesRange kNamedRanges[] = {{"m_fDuration3", 0, 10}, {"m_fTable", -10, 10}};
const SeriesDialogSpec kNamedSpec{"CNamed", 901, "Named", 200, 100, 0, {kNamedOrder}, kNamedRanges};
// clang-format on

TEST_F(SeriesEngineTest, FurtherNamesAnswerWithTheirElements) {
    CSeriesDialog d(kNamedSpec);
    float* dur3 = d.FloatMember("m_fDuration3");
    ASSERT_NE(dur3, nullptr);
    EXPECT_EQ(d.FloatMember("m_fDuration", 2), dur3);
    EXPECT_EQ(d.FloatMember("m_fTime3"), dur3);
    // The further name covers element 2 alone; its other indexes answer null rather than a
    // neighbouring slot.
    EXPECT_EQ(d.FloatMember("m_fDuration", 0), nullptr);
    // The bracket is table notation for the index; a lookup passes the bare name and the index
    // separately.
    EXPECT_EQ(d.FloatMember("m_fDuration[2]"), nullptr);
    // The vocabulary's name keeps the table's elements; the row's names count from its first.
    for (int e = 0; e < 4; ++e) {
        ASSERT_NE(d.FloatMember("m_fTable", e), nullptr) << e;
        EXPECT_EQ(d.FloatMember("m_table", e), d.FloatMember("m_fTable", e)) << e;
    }
    EXPECT_EQ(d.FloatMember("m_fPulseE", 1), d.FloatMember("m_fTable", 2));
    EXPECT_EQ(d.FloatMember("m_fPulseE", 2), d.FloatMember("m_fTable", 3));
    EXPECT_EQ(d.FloatMember("m_fStep", 0), d.FloatMember("m_fTable", 2));
    EXPECT_EQ(d.FloatMember("m_fStep", 1), d.FloatMember("m_fTable", 3));
    // Index 0 would fall before the row's first element, which is m_fPulseE[1], and m_fStep[2]
    // past its second, so neither reaches into other slots.
    EXPECT_EQ(d.FloatMember("m_fPulseE", 0), nullptr);
    EXPECT_EQ(d.FloatMember("m_fStep", 2), nullptr);
    // A value set through a further name is what the exchange shows and reads back.
    *d.FloatMember("m_fDuration", 2) = 1.5f;
    *d.FloatMember("m_fPulseE", 2) = 0.25f;
    // The members are set before Init because that is when they are shown in the controls; 24 is
    // the id of m_fTable[3], reached above as m_fPulseE[2].
    HeadlessDialogHost h(d);
    h.Init();
    EXPECT_EQ(d.Ctl(20).text, "1.5");
    EXPECT_EQ(d.Ctl(24).text, "0.25");
    h.SetText(20, "2");
    // The fields left at 0 are inside both ranges, so OK ends the dialog without a box.
    h.Press(IDOK);
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(*d.FloatMember("m_fDuration", 2), 2.0f);

    const std::vector<SeriesMemberRow> rows = SeriesRows(kNamedSpec);
    // The row's alias is the first further name with its index removed; the dump below lists all
    // of them with their indexes.
    EXPECT_EQ(rows[0].alias, "m_fDuration");
    const std::string dump = DumpSeriesDialog(kNamedSpec);
    for (const char* part : {"m_fDuration3 alias m_fDuration[2] m_fTime3 20", "m_fTable[1] alias m_table 22",
                             "m_fTable[3] alias m_table m_fPulseE[2] m_fStep[1] 24"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

TEST_F(SeriesEngineTest, SelectorPicksTheListAndOkReadsItBack) {
    // 0 and 1 have a list of their own; 5 has none and covers the empty case.
    for (int sel : {0, 1, 5}) {
        CSeriesDialog d(kSpec);
        *d.IntMember("m_iList") = sel;
        *d.IntMember("m_iSens") = 1;
        *d.IntMember("m_iN") = 1;
        HeadlessDialogHost h(d);
        h.Init();
        EXPECT_EQ(d.Ctl(12).items.size(), sel == 0 ? 2u : sel == 1 ? 3u : 0u);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        // Index 1 exists in both lists and survives the round trip. The empty list can hold no
        // selection, so OK overwrites the 1 with -1.
        EXPECT_EQ(*d.IntMember("m_iSens"), sel == 5 ? -1 : 1);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SeriesEngineTest, HandlersAndRules) {
    CSeriesDialog d(kSpec);
    *d.IntMember("m_iN") = 1;
    *d.IntMember("m_bQcm") = 1;
    *d.IntMember("m_iStored") = 2;
    HeadlessDialogHost h(d);
    h.Init();
    EXPECT_EQ(d.Caption(), "First");
    // The mode radio rules the count's edit.
    EXPECT_FALSE(d.Ctl(11).enabled);
    // The second argument is the index within the group, so this picks button 302. The member and
    // the rule follow at once, before OK.
    h.SelectRadio(301, 1);
    EXPECT_EQ(*d.IntMember("m_iMode"), 1);
    EXPECT_TRUE(d.Ctl(11).enabled);
    // Auto cannot be set while QCM is on.
    h.Click(14);
    EXPECT_EQ(d.IsDlgButtonChecked(14), 0);
    EXPECT_EQ(*d.IntMember("m_bAuto"), 0);
    // This click turns QCM off, which is what lets the next click on 14 succeed.
    h.Click(15);
    h.Click(14);
    EXPECT_EQ(*d.IntMember("m_bAuto"), 1);
    // Controls the exchange never reads: only their handlers store.
    EXPECT_EQ(d.IsDlgButtonChecked(312), 0);
    h.SelectRadio(311, 0);
    h.Select(16, 1);
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    // Both values differ from those before the dialog opened (1 and 2), so they can only have come
    // from the handlers.
    EXPECT_EQ(*d.IntMember("m_iPair"), 0);
    EXPECT_EQ(*d.IntMember("m_iStored"), 1);
}

TEST_F(SeriesEngineTest, TitleFollowsItsMember) {
    // The value 2 shows that the title switches on equality with 1, not on any nonzero value.
    for (int v : {0, 1, 2}) {
        CSeriesDialog d(kSpec);
        *d.IntMember("m_bHarmonic") = v;
        HeadlessDialogHost h(d);
        h.Init();
        EXPECT_EQ(d.Caption(), v == 1 ? "Second" : "First");
    }
}

TEST_F(SeriesEngineTest, DumpNamesEveryPart) {
    const std::string dump = DumpSeriesDialog(kSpec);
    // Each part is searched for on its own, so the test fixes the wording of these lines but not
    // their order.
    for (const char* part : {"class CTest template 900 title \"First\" size 200x100 help 0", "1 m_fE alias m_fPotential 10 float -2..2",
                             "2 m_iN 11 int 1..5", "by m_iList: 0 AB(2), 1 XYZ(3), else empty", "- m_iList - member default 1",
                             "m_iMode 301 radio buttons 301,302", "- m_iPair 311 radio default 1", "init title-switch m_bHarmonic = 1 \"Second\"",
                             "rule 11 enabled when m_iMode[0] == 1", "handler exclusive 14 m_bAuto[0] -> m_bQcm", "handler store-selection 16"})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

}  // namespace
