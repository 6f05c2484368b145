// Editing operations, drawing rules, shifting, the ladder layout and the element dialogs on a
// circuit alone.
#include <gtest/gtest.h>

#include <cstring>

#include "impsim/EditorTexts.h"
#include "impsim/ElementDialogs.h"
#include "impsim/ImpSimTesting.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using namespace impsim::editor;
using impsim_test::Add;

namespace {

// Runs a circuit without the application around it and checks the records it leaves and the
// primitives it draws. The fixture supplies a virtual clock, scripted dialogs and a recording draw
// context, and places elements at chosen coordinates. Tests join them with Link, which goes
// through the user's connection rules, or with Connect, then call one operation and compare
// tables, texts and beeps. Several tests call SetUp again to get a new circuit; the recorded beeps
// and primitives are not reset by that.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        Modes().Leave(Mode::CircuitFit);
        g_bImpFitStop = 1;
        c = std::make_unique<CImpCircuit>();
        // A square window gives an element scale of 1, so expected heights need no correction, and
        // 10 logical units make one pixel.
        c->m_rcWindow = RECT{0, 0, 1000, 1000};
        c->BeginPage(dc);
    }
    // The clock is a member of the fixture, so the global pointer must be dropped before the
    // fixture goes away.
    void TearDown() override { SetClock(nullptr); }
    // A wire joined the way the user's rubber band joins it.
    int Link(int a, int b) { return c->LinkConnectors(a, b, dc); }
    // Gives the last match, so a text drawn twice is seen at its later place, and null when it was
    // not drawn.
    const RecordingDrawContext::Primitive* Text(const std::string& t) const {
        const RecordingDrawContext::Primitive* found = nullptr;
        for (const auto& p : dc.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Text && p.text == t) found = &p;
        return found;
    }
    // Places an unconnected element and returns its number. Numbers start at 3, after the two
    // terminals.
    int At(int kind, int x, int y) {
        const int i = Add(*c, kind);
        c->m_elements[i].x = x;
        c->m_elements[i].y = y;
        return i;
    }

    VirtualClock clock{1000};
    ScriptedUi ui;
    RecordingDrawContext dc{1000, 1000};
    std::unique_ptr<CImpCircuit> c;
};

}  // namespace

TEST_F(EditingTest, ConnectionRules) {
    At(kResistor, 2000, 5000);
    At(kResistor, 5000, 5000);
    struct Case {
        int a, b;
        const char* refusal;  // null: accepted
    };
    // The cases share one circuit, so accepted links stay in place for those that follow; this is
    // why wires and beeps are compared with counts taken just before.
    const Case cases[] = {
        {1, -3, nullptr}, {1, 3, kNotAllowed},  {-3, -2, kNotAllowed}, {1, -2, kNotAllowed},
        {3, -1, kNotAllowed}, {4, 2, kNotAllowed}, {-2, 1, kNotAllowed}, {-2, 3, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.a << " -> " << k.b);
        // Without this, a refusal text from an earlier case could satisfy the check.
        dc.Clear();
        const size_t beeps = ui.beeps.size();
        const int wires = c->m_nWireCount;
        EXPECT_EQ(Link(k.a, k.b), k.refusal ? 0 : 1);
        if (k.refusal) {
            const auto* t = Text(k.refusal);
            ASSERT_NE(t, nullptr);
            const ImpElement& e = c->m_elements[std::abs(k.a)];
            // The text goes beside the connector the link started from, 500 to the right of the
            // anchor or 300 to the left, and 200 below it.
            EXPECT_EQ(t->logical[0].x, k.a > 0 ? e.x + 500 : e.x - 300);
            EXPECT_EQ(t->logical[0].y, e.y - 200);
            EXPECT_EQ(ui.beeps.size(), beeps + 1);
            EXPECT_EQ(c->m_nWireCount, wires);
        } else {
            EXPECT_EQ(c->m_nWireCount, wires + 1);
        }
    }
}

TEST_F(EditingTest, RepeatedLinksDirectAndThroughAnotherConnector) {
    At(kResistor, 2000, 5000);
    At(kResistor, 5000, 5000);
    At(kResistor, 5000, 7000);
    ASSERT_EQ(Link(3, -4), 1);
    // The second pair names the same wire from its other end.
    for (auto [a, b] : {std::pair{3, -4}, std::pair{-4, 3}}) {
        const size_t beeps = ui.beeps.size();
        EXPECT_EQ(Link(a, b), 0);
        EXPECT_NE(Text(kRepeatLink), nullptr);
        EXPECT_EQ(ui.beeps.size(), beeps);  // no beep for a plain repeat
    }
    ASSERT_EQ(Link(-4, -5), 1);
    const size_t beeps = ui.beeps.size();
    EXPECT_EQ(Link(3, -5), 0);  // 3 already meets -5 through -4
    EXPECT_EQ(ui.beeps.size(), beeps + 1);
}

TEST_F(EditingTest, TableLimitsElementsWiresAndLinks) {
    c->m_nPendingMode = 6;
    // The two terminals count towards the table, so 17 user elements bring it to 19.
    for (int i = 0; i < 17; ++i) {
        c->m_nPendingMode = 6;
        ASSERT_EQ(c->AddElement(), 1);
    }
    c->m_nPendingMode = 6;
    EXPECT_EQ(c->AddElement(), 0);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Number of Elements can't over 17 \xE4\xB8\xAA");
    EXPECT_EQ(ui.boxes.back().caption, kCaptionInform);
    EXPECT_EQ(c->m_nElementCount, 19);

    // A 20th link on one side is refused, and so is a 41st wire.
    c->m_elements[3].rightCount = 19;
    // The entries name an element that exists and has no links of its own, so the check for
    // indirect repeats finds nothing and the refusal comes from the full side.
    for (int k = 1; k <= 19; ++k) c->m_elements[3].right[k] = -19;
    EXPECT_EQ(Link(3, -4), 0);
    EXPECT_NE(Text(kTooManyWires), nullptr);
    c->m_elements[3].rightCount = 0;
    // Slots up to 40 still have zero ends, so none matches as a repeat and the limit itself is
    // reached.
    c->m_nWireCount = 40;
    dc.Clear();
    EXPECT_EQ(Link(3, -4), 0);
    EXPECT_NE(Text(kTooManyWires), nullptr);
    // A refused wire must leave no entry in the link lists.
    EXPECT_EQ(c->m_elements[3].rightCount, 0);
}

TEST_F(EditingTest, FirstRouteStyleTurnsOnceAndRepeatsItsLastPoint) {
    At(kResistor, 2000, 5000);
    At(kResistor, 5000, 5100);
    ASSERT_EQ(Link(3, -4), 1);
    const ImpWire& w = c->m_wires[1];
    // Connector at 2000 + 400, stub 150 further on; at the other end the stub is 5000 - 150 =
    // 4850. The route stays at 5000 up to that x and then turns once to 5100.
    EXPECT_EQ(w.pt[0].x, 2400);
    EXPECT_EQ(w.pt[1].x, 2550);
    EXPECT_EQ(w.pt[2].x, 4850);  // (xe, y1)
    EXPECT_EQ(w.pt[2].y, 5000);
    EXPECT_EQ(w.pt[3].x, 4850);
    EXPECT_EQ(w.pt[3].y, 5100);
    EXPECT_EQ(w.n, 4);  // the last point repeated
    EXPECT_EQ(w.pt[4].y, 5100);
}

TEST_F(EditingTest, DeletingAnElementRenumbersEndsLinksAndFixedValues) {
    // A series chain between the terminals has six wires. Deleting element 3 takes the two on its
    // sides and leaves four.
    for (int k = 0; k < 5; ++k) At(kResistor, 1000 + 1500 * k, 5000);
    c->Connect(1, -3);
    for (int i = 3; i < 7; ++i) c->Connect(i, -(i + 1));
    c->Connect(7, -2);
    // Rows hold 33, 44 and so on up to 77, so a row's value tells which element it came from after
    // the shift.
    for (int i = 3; i <= 7; ++i) c->m_fixedValues[i][0] = float(i * 11);
    c->m_nModel = 4;
    c->DeleteElement(3);
    EXPECT_EQ(c->m_nElementCount, 6);
    EXPECT_EQ(c->m_nWireCount, 4);
    EXPECT_EQ(c->m_nModel, 0);
    // The wire 4 -> -5 is now 3 -> -4, and the lists say the same.
    bool found = false;
    for (int w = 1; w <= c->m_nWireCount; ++w)
        found |= c->m_wires[w].from == 3 && c->m_wires[w].to == -4;
    EXPECT_TRUE(found);
    EXPECT_EQ(c->m_elements[3].right[1], -4);
    EXPECT_EQ(c->m_elements[4].left[1], 3);
    EXPECT_EQ(c->m_elements[1].rightCount, 0);
    // Fixed values travel with their element; the freed row is cleared.
    EXPECT_EQ(c->m_fixedValues[3][0], 44.0f);
    EXPECT_EQ(c->m_fixedValues[6][0], 77.0f);
    EXPECT_EQ(c->m_fixedValues[7][0], 0.0f);
}

TEST_F(EditingTest, DropOntoWiresConnectsByTheSegmentsDirection) {
    for (int leftToRight : {1, 0}) {
        SetUp();
        const int a = At(kResistor, 1500, 5000), b = At(kResistor, 7000, 5000);
        // Left to right: +a -> -b. Right to left: drawn from b's left to a's right.
        ASSERT_EQ(leftToRight ? Link(a, -b) : Link(-b, a), 1);
        const int e = At(kCapacitor, 4000, 5100);
        // The drop is 100 above the wire at 5000, inside the 200 margin, so the height is snapped
        // to 5000 and handed back in m_ptDrag[4].
        c->FindWiresUnder(4000, 5100);
        ASSERT_EQ(c->m_wiresUnder[0], 1);
        c->m_elements[e].y = c->m_ptDrag[4].y;
        c->InsertIntoWires(e, dc);
        // The one wire is gone and two new ones take its place.
        EXPECT_EQ(c->m_nWireCount, 2);
        const ImpElement& el = c->m_elements[e];
        EXPECT_EQ(el.y, 5000);
        // The wire's ends swap with its direction; the element's sides follow the page.
        EXPECT_EQ(el.left[1], a);
        EXPECT_EQ(el.right[1], -b);
    }
}

TEST_F(EditingTest, RefusedInsertionRecordsNothing) {
    const int a = At(kResistor, 1500, 5000), b = At(kResistor, 7000, 5000);
    ASSERT_EQ(Link(a, -b), 1);
    const int e = At(kCapacitor, 4000, 5000);
    // Splitting one wire would need 40 - 1 + 2 = 41 places.
    c->m_nWireCount = 40;  // no room for the second new wire
    for (int w = 2; w <= 40; ++w) c->m_wires[w] = c->m_wires[1];
    c->m_wires[1] = c->m_wires[1];
    c->FindWiresUnder(4000, 5000);
    // All 40 wires are copies lying under the drop; the list is cut to one so that a single split
    // is what gets refused.
    c->m_wiresUnder[0] = 1;
    c->InsertIntoWires(e, dc);
    EXPECT_EQ(c->m_elements[e].leftCount, 0);
    EXPECT_EQ(c->m_elements[e].rightCount, 0);
    // The old link is still recorded, so the refusal came before anything was deleted.
    EXPECT_EQ(c->m_elements[a].rightCount, 1);
    EXPECT_NE(Text(kTooManyWires), nullptr);
}

TEST_F(EditingTest, WiresUnderADropStopAtNine) {
    At(kResistor, 1500, 5000);
    c->m_nWireCount = 10;
    // Ten equal segments under the point offer one more wire than the list takes.
    for (int w = 1; w <= 10; ++w) {
        ImpWire& wire = c->m_wires[w];
        wire.n = 2;
        wire.pt[1] = {1000, 5000};
        wire.pt[2] = {6000, 5000};
    }
    c->FindWiresUnder(3000, 5000);
    EXPECT_EQ(c->m_wiresUnder[0], 9);
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(EditingTest, ShortedElementsAreMarked) {
    // Each case gives the number of user elements, the wires in the order they are made and the
    // element numbers expected to be marked.
    struct Case {
        const char* what;
        int users;
        std::vector<std::pair<int, int>> wires;
        std::vector<int> shorted;
    };
    // In the fourth case 4 is wired to itself. Element 5 has -4 on its left and 4 on its right, so
    // it bridges the same two ends and is marked as well.
    const Case cases[] = {
        {"one element wired to itself", 1, {{3, -3}}, {3}},
        {"one of two wired to itself", 2, {{1, -3}, {3, -4}, {4, -2}, {4, -4}}, {4}},
        {"both sides on one third connector", 2, {{-3, 4}, {3, 4}}, {3}},
        {"across a shorted element", 3, {{4, -4}, {-5, -4}, {5, 4}}, {4, 5}},
        {"a plain series pair", 2, {{1, -3}, {3, -4}, {4, -2}}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        for (int u = 0; u < k.users; ++u) At(kResistor, 1500 + 2000 * u, 5000 + 1000 * (u % 2));
        for (auto [a, b] : k.wires) c->Connect(a, b);
        c->FindShortedElements();
        // Unlisted elements are checked too, so a mark too many fails as surely as a missing one.
        for (int i = 3; i <= c->m_nElementCount; ++i) {
            const bool expected = std::find(k.shorted.begin(), k.shorted.end(), i) != k.shorted.end();
            EXPECT_EQ(c->m_shorted[i] != 0, expected) << i;
        }
    }
    dc.Clear();
    c->DrawCircuit(dc);
    const auto* mark = Text(kShorted);
    ASSERT_EQ(mark, nullptr);  // the last case marks nothing
}

TEST_F(EditingTest, LabelsShowFixedValuesDarkRedAndPrintingLowersThem) {
    const int i = At(kCpe, 3000, 5000);  // Q: its exponent is fixed
    c->m_elements[i].param[0] = 1e-5f;
    dc.Clear();
    c->DrawElementLabel(dc, i);
    std::vector<COLORREF> colours;
    int y = 0;
    for (const auto& p : dc.Primitives())
        if (p.kind == RecordingDrawContext::Kind::Text) colours.push_back(p.textColor), y = p.logical[0].y;
    // One text for the name and one for each of two values; the colours are compared in drawing
    // order.
    ASSERT_EQ(colours.size(), 3u);  // name, Y0, n
    EXPECT_EQ(colours[0], kBlue);
    EXPECT_EQ(colours[1], kBlue);
    EXPECT_EQ(colours[2], kDarkRed);
    EXPECT_NE(Text("1e-5"), nullptr);  // the exponent compacted
    const int H = c->m_nLineHeight;
    // At scale 1 the offset is the line height plus a twentieth of it. When printing it is a
    // fifth, and since y grows upward the label then stands further above the symbol.
    EXPECT_EQ(y, 5000 + H + int(H * 0.05f * 1.0f));
    // Set without another BeginPage, so the line height and scale stay the same and only the
    // offset factor differs.
    c->m_bPrinting = 1;
    dc.Clear();
    c->DrawElementLabel(dc, i);
    EXPECT_EQ(dc.Primitives().back().logical[0].y, 5000 + H + int(H * 0.2f * 1.0f));
}

TEST_F(EditingTest, ZeroSizedViewDrawsAndChangesNothing) {
    At(kResistor, 3000, 5000);
    c->m_nPendingMode = kModeFit;
    // One rectangle has no height and the other no width, as either would make the page mapping
    // meaningless.
    for (RECT r : {RECT{0, 0, 800, 0}, RECT{0, 0, 0, 600}}) {
        // A new recorder, because the fixture's own has been used by SetUp and the test asks for
        // an empty one.
        RecordingDrawContext rec(800, 600);
        c->m_rcWindow = r;
        EXPECT_EQ(c->Draw(rec), 1);
        EXPECT_TRUE(rec.Primitives().empty());
        EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
        // The pending fit request survives the empty drawing, so it can still be served once the
        // view has a size.
        EXPECT_EQ(c->m_nPendingMode, kModeFit);
    }
}

TEST_F(EditingTest, DiagonalCornerIsDrawnSquareAndRewritten) {
    At(kResistor, 2000, 5000);
    At(kResistor, 6000, 7000);
    ASSERT_EQ(Link(3, -4), 1);
    ImpWire& w = c->m_wires[1];
    // Four points leave one inner corner, point 2, to be squared.
    w.n = 4;
    w.pt[2] = {3000, 6000};  // diagonal from point 1
    w.pt[3] = {5850, 7000};
    w.pt[4] = w.pt[3];
    c->DrawWire(1, dc);
    // The corner takes x from point 1 and y from point 3, which gives (2550, 7000), and drawing
    // alone changes the stored route.
    EXPECT_EQ(w.pt[2].x, w.pt[1].x);
    EXPECT_EQ(w.pt[2].y, 7000);
}

TEST_F(EditingTest, PurgeRemovesBadDuplicateAndUnrecordedWires) {
    At(kResistor, 2000, 5000);
    At(kResistor, 5000, 5000);
    ASSERT_EQ(Link(1, -3), 1);
    ASSERT_EQ(Link(3, -4), 1);
    // The table is filled by hand because Link would refuse these wires.
    c->m_nWireCount = 5;
    c->m_wires[3] = c->m_wires[2];
    std::swap(c->m_wires[3].from, c->m_wires[3].to);  // the same wire the other way
    c->m_wires[4] = c->m_wires[1];
    c->m_wires[4].to = -9;                             // an end beyond the elements
    c->m_wires[5] = c->m_wires[1];
    c->m_wires[5].from = 4, c->m_wires[5].to = -2;     // recorded in no list
    // Wire 4 goes first for its end at -9, then wire 3 as wire 2 reversed. The remaining extra
    // wire is now the last one, has no entry in the link lists and goes too.
    c->PurgeWires();
    EXPECT_EQ(c->m_nWireCount, 2);
    EXPECT_EQ(c->m_wires[2].from, 3);
}

TEST_F(EditingTest, UnknownKindsKeepTheirLabelOnly) {
    const int i = At(kResistor, 3000, 5000);
    // No case in DrawSymbolOfKind matches 12, so no zigzag or box is drawn while the label still
    // is.
    c->m_elements[i].kind = 12;
    dc.Clear();
    c->DrawCircuit(dc);
    EXPECT_EQ(dc.Count(RecordingDrawContext::Kind::Polyline), 0u);
    EXPECT_NE(Text("R"), nullptr);
}

// ---- Shifting -------------------------------------------------------------------------------

TEST_F(EditingTest, ShiftStaysInsideTheArea) {
    struct Case {
        int x, direction;
        bool moves;
        int after;
    };
    // A shift moves x by 1000. An element at 500 is expected at 1000 when the left shift is
    // refused, and at 2000 after a shift to the right.
    const Case cases[] = {{8000, 1, false, 8000}, {7500, 1, true, 8500}, {500, 2, false, 1000},
                          {500, 1, true, 2000}};
    for (const Case& k : cases) {
        SetUp();
        At(kResistor, k.x, 5000);
        c->Connect(1, -3);
        c->Connect(3, -2);
        const size_t beeps = ui.beeps.size();
        c->m_nMoveDirection = k.direction;
        c->ShiftCircuit();
        EXPECT_EQ(c->m_elements[3].x, k.after) << k.x;
        EXPECT_EQ(ui.beeps.size(), beeps + (k.moves ? 0 : 1));
        // A refused shift also clears the requested direction.
        EXPECT_EQ(c->m_nMoveDirection, k.moves ? k.direction : 0);
        // Wires to the terminals keep their terminal ends and stay orthogonal.
        for (int w = 1; w <= 2; ++w) {
            const ImpWire& wire = c->m_wires[w];
            // The terminals stay at 300 and 9600, so just the other end of such a wire may follow
            // the element.
            if (wire.from == 1) {
                EXPECT_EQ(wire.pt[0].x, 300);
            }
            if (wire.to == -2) {
                EXPECT_EQ(wire.pt[20].x, 9600);
            }
            // Neighbouring points must share x or y; a pair that differs in both would be a
            // diagonal.
            for (int p = 1; p < wire.n; ++p)
                EXPECT_TRUE(wire.pt[p].x == wire.pt[p + 1].x || wire.pt[p].y == wire.pt[p + 1].y);
        }
    }
}

TEST_F(EditingTest, ShiftMovesWiresBetweenUserElementsRigidly) {
    At(kResistor, 2000, 5000);
    At(kResistor, 5000, 6000);
    c->Connect(3, -4);
    // Copied first, since the shift changes the route in place.
    const ImpWire before = c->m_wires[1];
    c->m_nMoveDirection = 3;
    c->ShiftCircuit();
    for (int p = 0; p <= before.n; ++p) {
        EXPECT_EQ(c->m_wires[1].pt[p].x, before.pt[p].x);
        EXPECT_EQ(c->m_wires[1].pt[p].y, before.pt[p].y + 1000);
    }
}

// ---- Layout ---------------------------------------------------------------------------------

TEST_F(EditingTest, LadderLayouts) {
    // One resistor.
    At(kResistor, 2500, 3000);
    c->Connect(1, -3);
    c->Connect(3, -2);
    for (int variant : {1, 2}) {
        c->m_bLayoutSnapshot = 0;
        c->m_nRearrangement = variant;
        c->ReArrange();
        // The symbol is 400 wide, so an anchor at 4800 centres it on 5000.
        EXPECT_EQ(c->m_elements[3].x, 4800);
        EXPECT_EQ(c->m_elements[3].y, 5000);
    }
    // R in series with (C | R): columns 2 and 3, the pair on two rows.
    SetUp();
    At(kResistor, 1500, 5000);
    At(kCapacitor, 4000, 3500);
    At(kResistor, 4000, 6500);
    c->Connect(1, -3);
    c->Connect(3, -4);
    c->Connect(3, -5);
    c->Connect(4, -2);
    c->Connect(5, -2);
    c->SnapshotLayout(0);
    c->m_nRearrangement = 1;
    c->ReArrange();
    EXPECT_EQ(c->m_column[3], 2);
    EXPECT_EQ(c->m_column[4], 3);
    EXPECT_EQ(c->m_column[5], 3);
    EXPECT_EQ(c->m_nRows, 2);
    const int y4 = c->m_elements[4].y, y5 = c->m_elements[5].y;
    // Two rows lie 3000 apart, and the second variant mirrors them about the middle of the page,
    // turning y into 10000 - y.
    EXPECT_EQ(std::abs(y4 - y5), 3000);
    c->m_nRearrangement = 2;
    c->ReArrange();
    EXPECT_EQ(c->m_elements[4].y, 10000 - y4);
    EXPECT_EQ(c->m_elements[5].y, 10000 - y5);
}

TEST_F(EditingTest, LadderThenHandDrawnRestoresExactly) {
    for (int k = 0; k < 3; ++k) At(kResistor, 3000 + 900 * k, 2500 + 2500 * k);
    for (int i = 3; i <= 5; ++i) {
        c->Connect(1, -i);
        c->Connect(i, -2);
    }
    // Taken before the copies, so that the state to be restored is the one compared below.
    c->SnapshotLayout(0);
    // Eight records and seven wires cover slot 0, both terminals, the three elements and their six
    // wires, as both tables count from 1.
    ImpElement before[8];
    ImpWire wires[7];
    std::memcpy(before, c->m_elements, sizeof before);
    std::memcpy(wires, c->m_wires, sizeof wires);
    c->m_nRearrangement = 1;
    c->ReArrange();
    // Three in parallel: one column, three rows, all at the lanes' midpoint.
    EXPECT_EQ(c->m_nRows, 3);
    // The anchor lies 200 left of the lanes' midpoint, half the width of a symbol.
    const int x = (c->m_lanes[1] + c->m_lanes[2]) / 2 - 200;
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(c->m_elements[i].x, x);
    // Value 0 asks for the hand-drawn layout. The comparison is byte for byte, so a value that is
    // merely close fails.
    c->m_nRearrangement = 0;
    c->ReArrange();
    EXPECT_EQ(std::memcmp(before, c->m_elements, sizeof before), 0);
    EXPECT_EQ(std::memcmp(wires, c->m_wires, sizeof wires), 0);
    // A built-in model is never rearranged.
    c->LoadModel(6);
    std::memcpy(before, c->m_elements, sizeof before);
    c->m_nRearrangement = 1;
    c->ReArrange();
    EXPECT_EQ(std::memcmp(before, c->m_elements, sizeof before), 0);
}

TEST_F(EditingTest, ManyColumnsAndRowsGetLanesAndAGap) {
    // Twelve in series: a lane for every column.
    for (int k = 0; k < 12; ++k) At(kResistor, 600 + 700 * k, 5000);
    c->Connect(1, -3);
    for (int i = 3; i < 14; ++i) c->Connect(i, -(i + 1));
    c->Connect(14, -2);
    c->m_nRearrangement = 1;
    c->ReArrange();
    // Twelve elements and a column for each terminal.
    EXPECT_EQ(c->m_nColumns, 14);
    EXPECT_GT(c->m_lanes[12], c->m_lanes[11]);
    EXPECT_GT(c->m_lanes[11], 0);
    // Seven in parallel: the row gap is two thirds of the row spacing.
    SetUp();
    for (int k = 0; k < 7; ++k) At(kResistor, 4000, 1500 + 1200 * k);
    for (int i = 3; i <= 9; ++i) {
        c->Connect(1, -i);
        c->Connect(i, -2);
    }
    c->m_nRearrangement = 1;
    c->ReArrange();
    EXPECT_EQ(c->m_nRows, 7);
    // A gap of 800 corresponds to a row spacing of 1200.
    EXPECT_EQ(c->m_nGap, 800);
}

TEST_F(EditingTest, SeparatingPullsCloseElementsApart) {
    At(kResistor, 4000, 5000);
    At(kResistor, 4000, 5000);
    c->m_nRearrangement = 1;
    c->SeparateElements();
    // Both elements start at the same point and end 1200 apart, equally far from 5000. The second
    // variant puts element 3 on the lower side instead.
    EXPECT_EQ(c->m_elements[3].y, 5600);
    EXPECT_EQ(c->m_elements[4].y, 4400);
    c->m_nRearrangement = 2;
    c->m_elements[3].y = c->m_elements[4].y = 5000;
    c->SeparateElements();
    EXPECT_EQ(c->m_elements[3].y, 4400);
}

// ---- Dialogs --------------------------------------------------------------------------------

namespace {
// The script is queued under the caption before the double click, because it has to be waiting
// when the dialog opens.
void Edit(ScriptedUi& ui, const std::string& caption,
          std::function<void(HeadlessDialogHost&)> script) {
    ui.QueueDialog(caption, std::move(script));
}
}  // namespace

TEST_F(EditingTest, ElementDialogsStoreNamesValuesAndFixedFlags) {
    const int q = At(kCpe, 3000, 5000);
    const int cap = At(kCapacitor, 6000, 5000);
    const int wb = At(kWarburg, 3000, 7000);
    const int r = At(kResistor, 6000, 7000);
    auto dblClick = [&](int i) {
        // Turns the symbol's middle into window pixels: ten logical units make a pixel, and y is
        // turned round because pixels count from the top.
        c->m_ptDoubleClick = {(c->m_elements[i].x + 200) / 10, (10000 - c->m_elements[i].y) / 10};
        c->EditElement(dc);
    };
    // Both Q values fixed: nothing left for the fit.
    Edit(ui, "Constant Phase Component", [](HeadlessDialogHost& h) {
        h.SetText(353, "2e-05");
        // Both values are ticked as fixed, so the count of free ones must drop to 0.
        h.SetCheck(1462, 1);
        h.SetCheck(1463, 1);
        h.Press(IDOK);
    });
    dblClick(q);
    EXPECT_EQ(c->m_elements[q].freeCount, 0);
    EXPECT_FLOAT_EQ(c->m_fixedValues[q][0], 2e-5f);
    EXPECT_FLOAT_EQ(c->m_elements[q].lower[0], 2e-5f);
    // 1.5 F is refused and the dialog stays; then a name with a character outside the code page.
    Edit(ui, "Capacitor", [](HeadlessDialogHost& h) {
        h.SetText(350, "1.5");
        h.Press(IDOK);
        // The refused value leaves the dialog open, so the same script can correct it and press OK
        // again.
        EXPECT_FALSE(h.Ended());
        h.SetText(350, "1e-06");
        h.SetText(349, "C\xCE\xA9");  // "CΩ"
        h.Press(IDOK);
    });
    dblClick(cap);
    EXPECT_NE(std::find(ui.Texts().begin(), ui.Texts().end(), "Enter a number between 1e-12 and 1."),
              ui.Texts().end());
    EXPECT_STREQ(c->m_elements[cap].name, "C?");
    // Warburg: one parameter, its exponent held at 0.5.
    Edit(ui, "Warburg", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    dblClick(wb);
    EXPECT_EQ(c->m_elements[wb].paramCount, 1);
    EXPECT_FLOAT_EQ(c->m_elements[wb].param[1], 0.5f);
    // The exponent is marked fixed even though it lies outside the single counted parameter.
    EXPECT_EQ(c->m_elements[wb].fixed[1], 1);
    // A resistor may be negative; an eleven-character name fills the field.
    Edit(ui, "Resistor", [](HeadlessDialogHost& h) {
        h.SetText(350, "-5");
        h.SetText(349, "ABCDEFGHIJK");
        h.Press(IDOK);
    });
    dblClick(r);
    EXPECT_FLOAT_EQ(c->m_elements[r].param[0], -5.0f);
    EXPECT_STREQ(c->m_elements[r].name, "ABCDEFGHI");  // the resistor's field takes nine
    // A double click on empty space opens nothing.
    const size_t shown = ui.dialogs.size();
    // Pixel (50, 50) is logical (500, 9500), far from the four elements.
    c->m_ptDoubleClick = {50, 50};
    c->EditElement(dc);
    EXPECT_EQ(ui.dialogs.size(), shown);
}

TEST_F(EditingTest, ElevenCharacterNamesKeepTheirTerminator) {
    const int i = At(kColeCole, 3000, 5000);
    Edit(ui, "Cole-Cole", [](HeadlessDialogHost& h) {
        h.SetText(349, "ABCDEFGHIJK");
        h.Press(IDOK);
    });
    // Pixel (320, 500) is logical (3200, 5000), the middle of the symbol placed at 3000.
    c->m_ptDoubleClick = {320, 500};
    c->EditElement(dc);
    EXPECT_EQ(std::string(c->m_elements[i].name), "ABCDEFGHIJK");
    // Eleven characters take bytes 0 to 10, so byte 11 has to hold the terminator.
    EXPECT_EQ(c->m_elements[i].name[11], 0);
}
