#include "platform/Commands.h"

#include <gtest/gtest.h>

TEST(Commands, StateRulesOfOneTable) {
    CommandTable t;
    int ran = 0;
    bool allow = false;
    t.On(1, [&] { ++ran; });                                    // handler only: enabled
    t.On(2, [&] { ran += 10; }, [&](CommandState& s) { s.Enable(allow); });
    t.Add(CommandEntry{3, "&View/&Grid", "Grid\nGrid", {}, {}});  // neither: disabled
    t.On(4, {}, [](CommandState& s) {                          // the last call holds
        s.SetCheck(1);
        s.Enable(false);
        s.SetText("First");
        s.SetText("Second");
        s.SetCheck(0);
    });

    CommandState s;
    EXPECT_TRUE(t.QueryState(1, s));
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(t.QueryState(2, s));
    EXPECT_FALSE(s.enabled);
    EXPECT_TRUE(t.QueryState(3, s));
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(t.QueryState(99, s));
    EXPECT_FALSE(s.enabled);
    ASSERT_TRUE(t.QueryState(4, s));
    EXPECT_EQ(s.text, "Second");
    EXPECT_EQ(s.checked, 0);
    EXPECT_FALSE(s.enabled);

    EXPECT_EQ(t.Invoke(1), 1);
    EXPECT_EQ(t.Invoke(2), 0);  // disabled: the handler does not run
    allow = true;
    EXPECT_EQ(t.Invoke(2), 1);
    EXPECT_EQ(t.Invoke(3), 0);
    EXPECT_EQ(t.Invoke(99), 0);
    EXPECT_EQ(ran, 11);

    // Adding to an existing id completes the entry instead of duplicating it.
    t.On(3, [&] { ran = -1; });
    EXPECT_EQ(t.Entries().size(), 4u);
    EXPECT_EQ(t.Find(3)->menuPath, "&View/&Grid");
    EXPECT_EQ(t.Invoke(3), 1);
    EXPECT_EQ(ran, -1);
}

TEST(Commands, RouteFirstTargetWins) {
    CommandTable view, doc, app;
    std::string who;
    view.On(10, {}, [](CommandState& s) { s.SetCheck(1); });  // state from the view
    doc.On(10, [&] { who = "doc"; });                          // handler from the document
    doc.On(11, [&] { who = "doc11"; }, [](CommandState& s) { s.Enable(false); });
    app.On(11, [&] { who = "app11"; });
    app.On(12, [&] { who = "app12"; });

    CommandRoute route;
    route.Push(&view);
    route.Push(nullptr);  // an absent target is skipped
    route.Push(&doc);
    route.Push(&app);

    CommandState s;
    ASSERT_TRUE(route.QueryState(10, s));
    EXPECT_EQ(s.checked, 1);
    EXPECT_EQ(route.Invoke(10), 1);
    EXPECT_EQ(who, "doc");
    EXPECT_EQ(route.Invoke(11), 0);  // the document disables it; the application does not run
    EXPECT_EQ(who, "doc");
    EXPECT_EQ(route.Invoke(12), 1);
    EXPECT_EQ(who, "app12");
    EXPECT_FALSE(route.QueryState(13, s));
    EXPECT_EQ(route.Invoke(13), 0);
}
