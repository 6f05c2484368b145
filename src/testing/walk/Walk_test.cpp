// The walker: random sequences of the user's commands over the whole program, each state
// checked against invariants that hold whatever the commands were. A failing sequence is
// shrunk by RapidCheck and printed as C++ steps that the regression table below replays.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/walk/WalkWorld.h"

namespace Walk {
namespace {

// How often each command is given, in the order of QEL_WALK_OPS; 0: not yet given.
constexpr int kWeights[] = {8, 3, 2, 6, 8, 6, 6, 6, 8, 5, 5, 4, 8, 8, 10,
                            5, 3, 2, 3, 2, 1, 3, 4, 1, 3, 4, 2, 2, 8, 2, 2};
// The compiler takes the table's length from its numbers, so adding a command without a weight, or
// a weight without a command, stops the build here. The check covers the count alone: two weights
// swapped still compile and merely favour the wrong command.
static_assert(std::size(kWeights) == size_t(Op::Count));

// The weights walked: QEL_WALK_FAVOUR names commands ("CvFit,Series") given ten times as
// often, to walk what a change touched.
const std::vector<int>& Weights() {
    // Built at the first call and kept for the life of the process, so StepGen's sum and OpAt's
    // walk down the table use the same numbers. A change of the environment variable after that
    // first call has no effect.
    static const std::vector<int> weights = [] {
        std::vector<int> w(std::begin(kWeights), std::end(kWeights));
        const char* favour = std::getenv("QEL_WALK_FAVOUR");
        // The commas put round the list let the loop below match whole names: "CvFit,Series"
        // becomes ",CvFit,Series,", in which ",CvFit," is found but ",Cv," is not. A blank after a
        // comma would become part of the name and keep it from matching. With the variable unset
        // the text is empty and no weight changes.
        const std::string names = favour ? std::string(",") + favour + "," : "";
        // A favoured weight is multiplied, so a command of weight 0 stays at 0 and is still not
        // drawn. Favoured commands also raise the sum StepGen draws from, which makes the others
        // rarer without removing them.
        for (int k = 0; k < int(Op::Count); ++k)
            if (names.find(std::string(",") + OpName(Op(k)) + ",") != std::string::npos) w[size_t(k)] *= 10;
        return w;
    }();
    return weights;
}

// Turns a drawn number into a command by walking the weights as if laid end to end. With the
// weights 8, 3, 2 at the head of the table, tickets 0 to 7 give the first command, 8 to 10 the
// second, and 11 and 12 the third.
Op OpAt(int ticket) {
    for (int k = 0; k < int(Op::Count); ++k) {
        // The test is strict, so a weight of 0 can take no ticket: what remains of the ticket is
        // never below 0. Ticket 10 fails against 8, goes on as 2, and 2 is below 3, which gives
        // the second command.
        if (ticket < Weights()[size_t(k)]) return Op(k);
        ticket -= Weights()[size_t(k)];
    }
    // Reached when the ticket is not below the sum of the weights. StepGen draws below that sum,
    // so this return serves a caller that passes some other number.
    return Op::Paint;
}

// The arguments of a step: small, so that shrinking lands on the plainest variant. Drawn
// whatever the sequence's size (RapidCheck's ranges grow with it).
rc::Gen<Step> StepGen() {
    // The sum is taken from Weights() and not from kWeights, because OpAt subtracts the favoured
    // weights. It is 140 with nothing favoured; a sum from the plain table would leave the
    // commands at the end out of reach once one near the front is favoured.
    int tickets = 0;
    for (int w : Weights()) tickets += w;
    // At size 100, RapidCheck's nominal size, inRange spans its whole range. Without the resize
    // the small sizes of the first cases would keep the tickets near 0, and the commands late in
    // the table would hardly come up. The upper bounds are exclusive, so a, b and c run from 0 to
    // 11. Shrinking moves each number towards 0, and a ticket of 0 is the first command.
    return rc::gen::resize(
        100, rc::gen::apply([](int op, int a, int b, int c) { return Step{OpAt(op), a, b, c}; },
                            rc::gen::inRange(0, tickets), rc::gen::inRange(0, 12),
                            rc::gen::inRange(0, 12), rc::gen::inRange(0, 12)));
}

// Totals for the whole process, raised by each Replay that ends in a result, whichever test called
// it and including the replays RapidCheck makes while shrinking. Nothing resets them, so the Long
// test's figures also hold the sequences of tests run before it.
long g_sequences = 0, g_steps = 0;

// Replays `steps` on a fresh world; the broken invariant and the step, or "" when all held.
std::string Replay(const std::vector<Step>& steps) {
    // Times Begin for the trace. The loop below has a t0 of its own that hides this one, so each
    // step's time is its own and not the time since the start.
    const auto t0 = std::chrono::steady_clock::now();
    // A world for this sequence alone. Shrinking and the regression table depend on that: a step
    // list has to give the same result whatever sequences were replayed before it.
    World w;
    std::string failure;
    // Declared outside the try because the handler reads it to name the step. It stays at 0 while
    // Begin runs and equals steps.size() once all steps are given.
    size_t i = 0;
    static const bool trace = std::getenv("QEL_WALK_TRACE") != nullptr;
    try {
        w.Begin();
        if (trace)
            std::cerr << "begin " << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()
                      << " s" << std::endl;
        for (; i < steps.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // Apply gives the step and checks the invariants after it, so a throw here leaves i at
            // the step that broke one.
            w.Apply(steps[i]);
            if (trace)
                std::cerr << "  " << Describe(steps[i]) << " "
                          << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count()
                          << " s" << std::endl;
        }
        // Inside the try, so that a window that closes wrongly is a failure of the sequence like
        // any other. i is then past the last step, which the handler uses to tell this failure
        // from a step's.
        w.CheckCloses();
    } catch (const WalkFailure& f) {
        // Steps are counted from 1 in the message: i of 2 reads "at step 3". The test of i against
        // the size also keeps steps[i] from being read past the end when CheckCloses threw. Only
        // WalkFailure is turned into a message; another exception passes on to the caller.
        failure = std::string(f.what()) + "\n  at step " + std::to_string(i + 1) + " " +
                  (i < steps.size() ? Describe(steps[i]) : std::string("File > Close after the last"));
    }
    ++g_sequences;
    // Given() leaves out the commands skipped because the program greys them, so this total can be
    // smaller than the lengths of the sequences added up.
    g_steps += w.Given();
    // Comes after the handler, so the world is ended after a broken invariant as well as after a
    // sequence that held. Given() is read before it, while the world is still as the last step
    // left it.
    w.End();
    return failure;
}

// RapidCheck's run of `cases` sequences of up to `length` steps from `seed`; the shrunk
// counterexample and the invariant it breaks, or "" when every sequence held.
std::string Walk(uint64_t seed, int cases, int length) {
    // The parameters are filled in by hand and passed to RapidCheck's inner call, so that the
    // caller's seed decides the sequences and the outcome comes back as a value. The tests above
    // this function can then report a seed and go on to the next.
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = cases;
    // RapidCheck raises the size from case to case up to this limit. The generators below set
    // sizes of their own, so neither the commands drawn nor the length of the sequences waits for
    // the size to grow.
    params.maxSize = length;
    rc::detail::TestMetadata meta;
    meta.id = meta.description = "walk seed " + std::to_string(seed);
    // Lives outside the property because RapidCheck calls that many times. Each failing replay
    // overwrites it, and shrinking moves on to a smaller sequence only when that one fails too, so
    // what remains at the end belongs to the shrunk sequence and not to the first one found.
    std::string lastFailure;
    const auto result = rc::detail::checkTestable(
        [&] {
            // A sequence starts where a user's does: a file opened or a run made.
            std::vector<Step> steps = {*rc::gen::map(StepGen(), [](Step s) {
                // The commands that make data by themselves may stand first as drawn. Any other is
                // turned into an Open that keeps its three arguments: a drawn {Paint, 3, 0, 0}
                // becomes {Open, 3, 0, 0}. Without this, many sequences would begin with commands
                // that have no data to act on.
                const bool run = s.op == Op::RunCv || s.op == Op::RunCa || s.op == Op::Sweep ||
                                 s.op == Op::FaultRun || s.op == Op::RunOther;
                s.op = run ? s.op : Op::Open;
                return s;
            })};
            // The container's length goes from 0 up to its size, here fixed at `length` for each
            // case. The first step comes on top of it, so a length of 40 gives at most 41 steps.
            // The resize inside StepGen is nearer to the numbers and wins over this one, so the
            // steps themselves are still drawn from their full ranges.
            const auto rest =
                *rc::gen::resize(length, rc::gen::container<std::vector<Step>>(StepGen()));
            steps.insert(steps.end(), rest.begin(), rest.end());
            const std::string failure = Replay(steps);
            if (!failure.empty()) lastFailure = failure;
            // Throws when an invariant broke, which marks the case as failed and starts
            // RapidCheck's shrinking: it calls this property again with fewer steps or smaller
            // numbers.
            RC_ASSERT(failure.empty());
        },
        meta, params);
    // Any other outcome, such as a failure or RapidCheck giving up, is printed below, so an empty
    // string from this function means that all the cases ran and held.
    if (result.template is<rc::detail::SuccessResult>()) return "";
    std::ostringstream o;
    rc::detail::printResultMessage(result, o);
    // RapidCheck's message gives the shrunk steps, but its assertion says no more than that a
    // string was not empty. The walker's own text, added here, names the invariant and the step.
    o << "\n" << lastFailure;
    return o.str();
}

// The fixed seeds CI walks: sequences of up to 40 steps, about two minutes under the
// sanitizers.
TEST(Walk, FixedSeeds) {
    // Four seeds of 6 cases make 24 sequences when all hold. A seed that fails does not stop the
    // ones after it, and the scoped trace puts its number beside the failure.
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const std::string failure = Walk(seed, 6, 40);
        EXPECT_EQ(failure, "") << failure;
    }
}

// Sequences the walker found and shrank, kept with the fault's fix.
TEST(Walk, Regressions) {
    // `fault` is text for the reader, shown by the scoped trace when the case fails; it is not
    // compared with what Replay returns. `steps` is in the form the walker prints, so a shrunk
    // sequence can be pasted in as it stands.
    struct Case {
        const char* fault;
        std::vector<Step> steps;
    };
    // The cases name their commands and do not pass through the weights, so a change to kWeights
    // leaves them alone. Their numbers mean what Apply makes of them: a change in how a command
    // reads its a, b or c silently turns a case into a different sequence that may no longer reach
    // its fault. Each case has a fresh world, so their order does not matter.
    const Case cases[] = {
        {"a paint of an opened CV in which no peak is found: no segment heading over no result",
         {{Op::Open, 0, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"File/Close of an impedance file whose window shows the circuit editor leaves the editor "
         "first: the window left active closes",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 6, 0, 0}, {Op::CircuitFit, 0, 1, 0}, {Op::Window, 1, 0, 0}}},
        {"a changed technique refreshes the data set's potentials from its defaults, and an "
         "overlay after it takes the file's back",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 1, 0, 0}, {Op::Series, 0, 3, 0}}},
        {"the cursor on a derivative per area reads the unit the listing heads (its unit has a blank)",
         {{Op::Open, 0, 0, 0}, {Op::GraphOptions, 1, 0, 0}, {Op::Derivative, 0, 1, 0},
          {Op::Cursor, 0, 0, 0}}},
        {"Smooth with Override stores its result where the segments chosen show none of it",
         {{Op::Open, 0, 0, 0}, {Op::RunCv, 0, 1, 1}, {Op::GraphOptions, 0, 0, 11}, {Op::Smooth, 0, 7, 0}}},
        {"a Tafel file of no counted segment saved as CSV and as text opens again",
         {{Op::Open, 6, 0, 0}, {Op::SaveAs, 1, 0, 0}, {Op::SaveAs, 2, 0, 0}}},
        {"Smooth with Override under another display form of an LSV stores the whole sweep",
         {{Op::Open, 4, 0, 0}, {Op::DisplayForm, 6, 0, 0}, {Op::Smooth, 0, 3, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"Setup/Parameters of an opened CV, then Convert to Text: the file keeps the data's scan rate",
         {{Op::Open, 0, 0, 0}, {Op::Parameters, 0, 0, 0}, {Op::ConvertText, 0, 0, 0}}},
        {"New Overlay is not offered over data a changed technique left behind",
         {{Op::Open, 7, 0, 0}, {Op::Technique, 0, 0, 0}, {Op::Series, 0, 3, 0}}},
        {"the cursor of a CA reads seconds, which the listing writes \"sec\"",
         {{Op::RunCa, 0, 0, 0}, {Op::Cursor, 0, 0, 0}}},
        {"Present Data on a Tafel a changed technique left behind shows it as it is, not an empty CV",
         {{Op::Open, 0, 0, 0}, {Op::Open, 6, 0, 0}, {Op::Technique, 0, 0, 0}, {Op::PresentData, 0, 0, 0},
          {Op::Paint, 0, 0, 0}}},
        {"Smooth after a changed technique: the data kept are counted by their own parameters",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 1, 0, 0}, {Op::Smooth, 0, 3, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"data a changed technique left behind are drawn with the window's inverted X, and the "
         "mouse maps through the axes so drawn",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::DisplayForm, 0, 1, 0}, {Op::Paint, 0, 0, 0}}},
        {"a CV fit is stored beside the measured current and saved with it; a listing lists its "
         "constants and the data come back as measured",
         {{Op::Open, 0, 0, 0}, {Op::CvFit, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}, {Op::SaveAs, 1, 0, 0},
          {Op::ConvertText, 0, 0, 0}}},
        {"a fit made over data smoothed with and without Override is shown over them",
         {{Op::Open, 0, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::Smooth, 0, 1, 0}, {Op::CvFit, 0, 0, 0}}},
        {"Graph Options' OK shows the stored data again after Smooth without Override; a fit "
         "made then is shown over them",
         {{Op::Open, 0, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::GraphOptions, 0, 0, 0}, {Op::CvFit, 0, 0, 0}}},
        {"a CV fit over the first segment alone spans what that segment's curve spans",
         {{Op::Open, 0, 0, 0}, {Op::GraphOptions, 0, 0, 2}, {Op::CvFit, 0, 0, 0}}},
        {"a macro's parameter lines then its save: the file holds the run's parameters",
         {{Op::RunCv, 0, 0, 0}, {Op::Macro, 0, 1, 0}, {Op::Macro, 3, 1, 0}}},
        {"Present Data on data a changed technique left behind shows their stored values, not a "
         "smoothed curve shown without Override before the change",
         {{Op::Open, 0, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::PresentData, 0, 0, 0}}},
        {"a file chooser a question stopped (Overwrite existing parallel plots?) leaves no answer "
         "for the next command's",
         {{Op::Open, 0, 0, 0}, {Op::Series, 1, 0, 0}, {Op::Series, 7, 0, 0}, {Op::ConvertText, 0, 0, 0}}},
        {"a CA shown in another form of the Data list lists its stored currents per area with "
         "Current Density on",
         {{Op::Open, 7, 0, 0}, {Op::DisplayForm, 4, 0, 0}, {Op::GraphOptions, 4, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"Graph Options' Current Density and area reach data a changed technique left behind",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::GraphOptions, 4, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"Graph Options' segments reach data a changed technique left behind, drawn and listed",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::GraphOptions, 0, 0, 2}, {Op::Paint, 0, 0, 0},
          {Op::GraphOptions, 1, 2, 3}, {Op::Paint, 0, 0, 0}}},
        {"Parallel Plots are not offered over data a changed technique left behind",
         {{Op::Open, 9, 0, 0}, {Op::Technique, 0, 0, 0}, {Op::Series, 1, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"Smooth on data a changed technique left behind says why it leaves them",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"a window laid out for another technique draws, after its layout pass, what a new window "
         "of the document draws",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 1, 0, 0}, {Op::Window, 0, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"Graph Options' OK in zoom mode keeps a smoothed curve shown without Override",
         {{Op::Open, 0, 0, 0}, {Op::Zoom, 1, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::GraphOptions, 0, 0, 0},
          {Op::Paint, 0, 0, 0}}},
        {"the cursor over data a changed technique left behind reads them per area once Graph "
         "Options turned Current Density on",
         {{Op::Open, 0, 0, 0}, {Op::Technique, 2, 0, 0}, {Op::GraphOptions, 1, 0, 0}, {Op::Cursor, 0, 0, 0}}},
        {"New Overlay shows the stored data again after Smooth without Override; a fit made then "
         "is shown over them",
         {{Op::Open, 0, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::Series, 0, 0, 0}, {Op::CvFit, 0, 0, 0}}},
        {"an LSV's power choice, chosen for data a changed technique left behind, is saved with them "
         "and reopens in the power form",
         {{Op::Open, 4, 0, 0}, {Op::Technique, 0, 0, 0}, {Op::DisplayForm, 3, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"a CV fit over an overlay, told it fits the window's own data, stores its fit beside them "
         "and saves it with them",
         {{Op::Open, 0, 0, 0}, {Op::Series, 0, 1, 0}, {Op::CvFit, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"a CSV of an OCPT or of an overlay's first file keeps the parameters its listing lists",
         {{Op::Open, 12, 0, 0}, {Op::SaveAs, 1, 0, 0}, {Op::Series, 0, 9, 0}, {Op::SaveAs, 1, 0, 0}}},
        {"a CSV of an impedance-potential run lists Init E and Final E, not the window its reader "
         "takes from them",
         {{Op::Open, 16, 0, 0}, {Op::SaveAs, 1, 0, 0}}},
        {"a CV fit of a run stopped early, nearly flat, is not taken for one drawn in another unit",
         {{Op::Open, 0, 0, 0}, {Op::RunCv, 0, 0, 3}, {Op::RunCv, 0, 0, 1}, {Op::CvFit, 0, 0, 0}}},
        {"Graph Options' segments changed in zoom mode derive the display again: a smoothed curve "
         "shown without Override gives way, and a fit made then is shown over the stored data",
         {{Op::Open, 0, 0, 0}, {Op::Zoom, 1, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::GraphOptions, 0, 0, 2},
          {Op::CvFit, 0, 0, 0}}},
        {"Current Density turned on while zoomed shows and lists the values per area",
         {{Op::Open, 0, 0, 0}, {Op::Zoom, 1, 0, 0}, {Op::GraphOptions, 4, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"the locked cursor aimed at a point of a CV's return sweep reads that point, not the "
         "forward sweep's at the same potential",
         {{Op::Open, 0, 0, 0}, {Op::Cursor, 0, 6, 0}}},
        {"the cursor on an open-circuit record's derivative reads the potential in V/s, the unit "
         "the listing heads",
         {{Op::Open, 0, 1, 0}, {Op::Derivative, 0, 3, 0}, {Op::Cursor, 0, 0, 0}}},
        {"an LSV shows its one sweep once Graph Options is confirmed",
         {{Op::Open, 5, 0, 0}, {Op::GraphOptions, 0, 0, 0}}},
        {"a CV stores the points it planned, each from the instrument's readings: one a point at "
         "1 mV, two at 2 mV, five at 0.5 mV and slow rates",
         {{Op::Sweep, 0, 0, 1}, {Op::Sweep, 0, 3, 0}, {Op::Sweep, 0, 1, 0}}},
        {"a CV at 0.5 V/s with 0.5 mV typed runs in the 1 mV steps Setup takes, with its warning",
         {{Op::Sweep, 2, 1, 1}}},
        {"a CV at 0.001 V/s keeps the 0.5 mV and 0.2 mV steps typed",
         {{Op::Sweep, 5, 1, 1}, {Op::Sweep, 5, 2, 0}}},
        {"Control > Reverse Scan with no run (listed while fixed elsewhere)",
         {{Op::Open, 0, 0, 0}, {Op::Menu, 9, 0, 0}}},
        {"a garbled reply byte during a CV (listed while fixed elsewhere)",
         {{Op::FaultRun, 1, 3, 2}}},
        {"Present Data under CV Time Display shows the stored currents over time, not a plain plot",
         {{Op::Open, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}, {Op::PresentData, 0, 0, 0}}},
        {"a marked data file keeps its marks through Save As in bin and CSV",
         {{Op::Open, 22, 0, 0}, {Op::SaveAs, 0, 0, 0}, {Op::SaveAs, 1, 0, 0}, {Op::Open, 18, 0, 0},
          {Op::SaveAs, 2, 0, 0}}},
        {"a run stopped early keeps its mark through CSV and text, said on a line of its own",
         {{Op::Open, 0, 0, 0}, {Op::RunCv, 0, 0, 1}, {Op::SaveAs, 1, 0, 0}, {Op::SaveAs, 2, 0, 0}}},
        {"a text file marked ended early and with bad readings keeps both marks through CSV",
         {{Op::Open, 21, 0, 0}, {Op::SaveAs, 1, 0, 0}, {Op::ConvertText, 0, 0, 0}}},
        {"an LSV read from CSV with two segments shows its one sweep once Graph Options is "
         "confirmed in an overlay",
         {{Op::Open, 5, 0, 0}, {Op::Series, 0, 0, 0}, {Op::GraphOptions, 0, 0, 0}}},
        {"Graph Options over a CA whose area is no number, then Save As (listed while fixed elsewhere)",
         {{Op::Open, 3, 2, 0}, {Op::GraphOptions, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"a display form chosen over a CA whose area is no number, then Save As (listed while fixed "
         "elsewhere)",
         {{Op::Open, 0, 10, 0}, {Op::DisplayForm, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"files with a processing history: their net order is where the titles count from",
         {{Op::Open, 4, 2, 0}, {Op::Derivative, 0, 0, 0}, {Op::Paint, 0, 0, 0}, {Op::Open, 5, 2, 0},
          {Op::Integration, 0, 1, 0}, {Op::SaveAs, 0, 0, 0}, {Op::Open, 6, 2, 0}, {Op::Paint, 0, 0, 0}}},
        {"the locked cursor aimed at a CV's turn on the frame's edge reads the turn, not the scan's last point",
         {{Op::Open, 0, 0, 0}, {Op::DisplayForm, 0, 10, 0}, {Op::Cursor, 0, 5, 0}}},
        {"CV Time Display turned over a CV whose area is unusable keeps the area Graph Options shows through Save As",
         {{Op::Open, 6, 4, 0}, {Op::TimeDisplay, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"an LSV read from CSV with two segments, overlaid, shows its one sweep after CV Time Display",
         {{Op::Open, 0, 0, 0}, {Op::Open, 11, 9, 0}, {Op::Series, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}}},
        {"a CV in 0.2 mV steps at 1 mV/s: a listed point between a pixel column's drawn extremes lies on "
         "the line drawn",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 5, 6, 0}, {Op::Paint, 0, 0, 0}}},
        {"a CV read every 0.5 ms with a garbled reply from the download",
         {{Op::Open, 0, 0, 0}, {Op::FaultRun, 5, 0, 1}}},
        {"a CV's result panel under CV Time Display gives the peak a time, and its current and charge "
         "as against potential",
         {{Op::Sweep, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}}},
        {"Setup > Technique with the circuit editor left open says why it waits",
         {{Op::Open, 14, 0, 0}, {Op::CircuitFit, 0, 2, 0}, {Op::Technique, 0, 0, 0}}},
        {"Setup > Technique after the circuit editor was entered over a CV's window says why it waits",
         {{Op::Open, 0, 0, 0}, {Op::CircuitFit, 0, 1, 0}, {Op::Technique, 0, 0, 0}}},
        {"the result panel under CV Time Display is compared only while it shows the stored data "
         "on both sides: a smoothed curve shown without Override gives way on Graph Options' OK",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 2, 0, 0}, {Op::Smooth, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}}},
        {"data a changed technique left shown keep their potentials under CV Time Display, and "
         "their peaks in volts",
         {{Op::Open, 0, 0, 0}, {Op::Repetitive, 0, 0, 0}, {Op::Technique, 1, 0, 0}, {Op::TimeDisplay, 0, 0, 0}}},
        {"a CV zoomed under CV Time Display, the option then turned off: the curve is derived against "
         "its potentials again and the zoom taken in seconds is dropped",
         {{Op::Open, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}, {Op::Zoom, 1, 0, 0}, {Op::TimeDisplay, 0, 0, 0},
          {Op::Paint, 0, 0, 0}}},
        {"CV Time Display turned off in another document's window: a CV zoomed against time is drawn "
         "against its potentials again",
         {{Op::Open, 0, 0, 0}, {Op::TimeDisplay, 0, 0, 0}, {Op::Zoom, 1, 0, 0}, {Op::Open, 0, 0, 0},
          {Op::TimeDisplay, 0, 0, 0}, {Op::Window, 2, 1, 0}, {Op::Paint, 0, 0, 0}}},
        {"a circuit fit of model 8 that ends above the least-squares minimum says it is unsure",
         {{Op::Open, 2, 1, 0}, {Op::CircuitFit, 8, 0, 0}}},
        {"a CV at 1 ms a reading whose replies are cut to a byte mid-run keeps no point glued from "
         "lost bytes",
         {{Op::Open, 0, 0, 0}, {Op::FaultRun, 0, 1, 0}}},
        {"a CV at 0.5 ms cut mid-run drops the overflow mark of the glued readings it leaves out",
         {{Op::FaultRun, 0, 5, 1}}},
        {"View/Data Listing of an overlay lists the file a Save As left behind beside the saved one",
         {{Op::Open, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}, {Op::Series, 0, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"a press and drag in Data Point Modifying with Override moves the stored point pressed, "
         "not its neighbour",
         {{Op::Open, 0, 0, 0}, {Op::Cursor, 0, 3, 1}, {Op::Open, 7, 0, 0}, {Op::Cursor, 0, 5, 1},
          {Op::Paint, 0, 0, 0}}},
        {"an overlay draws each further file saved per area at its own stored values",
         {{Op::Open, 0, 0, 0}, {Op::Series, 0, 1, 0}, {Op::Paint, 0, 0, 0}, {Op::Open, 4, 0, 0},
          {Op::Series, 0, 1, 0}, {Op::Paint, 0, 0, 0}}},
        {"New Overlay ranges its frame over every file it draws: a further CV wider than the window's "
         "own is not cut off",
         {{Op::Open, 0, 0, 0}, {Op::Series, 0, 7, 0}}},
        {"Smooth without Override leaves the stored data unsmoothed in the file Save As writes",
         {{Op::Open, 0, 0, 0}, {Op::Smooth, 0, 1, 0}, {Op::SaveAs, 0, 0, 0}, {Op::Open, 0, 0, 0},
          {Op::Smooth, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}, {Op::Open, 7, 0, 0}, {Op::Smooth, 0, 0, 1},
          {Op::PresentData, 0, 0, 0}, {Op::SaveAs, 0, 0, 0}}},
        {"a circuit fit of a clean spectrum of its own circuit reaches the minimum, whatever it says",
         {{Op::Open, 14, 0, 0}, {Op::CircuitFit, 1, 0, 0}, {Op::Open, 14, 0, 0}, {Op::CircuitFit, 3, 0, 0}}},
        {"a CV after another run with a byte of its first reading garbled names that point, which "
         "has no reading before it",
         {{Op::FaultRun, 0, 1, 0}, {Op::RunOther, 0, 0, 0}, {Op::FaultRun, 1, 0, 7}}},
        {"a CV run in a window of its own size: its turn, in one device pixel with the points either "
         "side, is drawn within a pixel of that window",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 11, 5, 1}, {Op::Paint, 0, 0, 0}}},
        {"parallel plots: a file's first point, on its panel's frame, is drawn there",
         {{Op::Open, 0, 0, 0}, {Op::Series, 7, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"a CV with its fifth reply byte from the download garbled after a slow sweep on the same "
         "instrument",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 5, 0, 3}, {Op::FaultRun, 5, 0, 0}}},
        {"a CV at 5 V/s with its fifth reply byte from the download garbled after another "
         "technique's run of one-second readings, stopped",
         {{Op::Open, 0, 0, 0}, {Op::RunOther, 5, 0, 0}, {Op::FaultRun, 1, 0, 9}}},
        {"a CV after a run stopped in the middle of a slow reading starts from the cell as the stop "
         "left it: no reading of the old potential beyond the converter's range (the fault asked "
         "for comes after more frames than its download sends)",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 5, 0, 3}, {Op::FaultRun, 6, 3, 0}}},
        {"a CV at 5 V/s after another technique's run of one-second readings, stopped, starts from "
         "the cell as the stop left it (no fault reached)",
         {{Op::Open, 0, 0, 0}, {Op::RunOther, 5, 0, 0}, {Op::FaultRun, 6, 3, 9}}},
        {"CV Time Display turned off in zoom mode after a zoom on the time axis: the panel searches "
         "the potentials again, not the times",
         {{Op::Open, 0, 5, 0}, {Op::FaultRun, 1, 0, 4}, {Op::TimeDisplay, 0, 0, 0}, {Op::Zoom, 1, 0, 0},
          {Op::TimeDisplay, 0, 0, 0}}},
        {"a CV fit of the cell's CV behind 2000 ohm, with that resistance entered, simulates it: its "
         "residual near the least squares over the cell's physics, its rate constant the cell's",
         {{Op::Open, 0, 0, 0}, {Op::CvFit, 7, 0, 0}}},
        {"a CV fit of a CV begun right after a CA, its cell not at rest, is drawn as stored in the "
         "display's unit though it cannot follow the start's decay",
         {{Op::Open, 0, 0, 0}, {Op::RunCa, 0, 0, 0}, {Op::Repetitive, 0, 0, 4}, {Op::CvFit, 0, 0, 0}}},
        {"Help > About held open 30 s through a slow CV's planned end, a menu 30 s through a fast "
         "one's: the instrument gets its stop at the planned end",
         {{Op::Open, 0, 0, 0}, {Op::HeldBox, 0, 0, 0}, {Op::Sweep, 0, 0, 0}, {Op::HeldBox, 0, 0, 1},
          {Op::Sweep, 3, 0, 1}}},
        {"a derivative of an impedance-time series is listed under the titles of what it made",
         {{Op::Open, 5, 6, 0}, {Op::Derivative, 1, 3, 0}, {Op::Paint, 0, 0, 0}}},
        {"an impedance-time series painted, then differentiated, is no longer titled as measured",
         {{Op::Open, 3, 1, 0}, {Op::Paint, 0, 0, 0}, {Op::Derivative, 0, 3, 0}, {Op::Paint, 0, 0, 0}}},
        {"a locked cursor over a 3rd derivative whose spikes squeeze the sweeps onto one pixel reads "
         "a point drawn there, the one aimed at or the other sweep's",
         {{Op::Open, 0, 0, 0}, {Op::Derivative, 2, 3, 0}, {Op::Cursor, 0, 7, 0}}},
        {"a locked cursor aimed at the first point of a CV's return sweep, which repeats the turn's "
         "potential, reads that point and not the turn's",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 0, 7, 5}, {Op::Cursor, 0, 1, 0}}},
        {"a locked cursor aimed at the second cycle's lower turn, at the potential of the first "
         "cycle's, reads that turn",
         {{Op::Open, 0, 0, 0}, {Op::Sweep, 0, 0, 3}, {Op::Cursor, 0, 8, 0}}},
        {"an overlay leaves out, and does not list, a file of its technique saved showing another "
         "form (a Cottrell plot over a frame of time)",
         {{Op::Open, 0, 0, 0}, {Op::Open, 11, 10, 0}, {Op::Series, 0, 5, 0}, {Op::Paint, 0, 0, 0}}},
        {"a CV fit of a CV stopped after 19 points, begun after a CA, stores a simulated current at "
         "every point, not rounding scaled to the data",
         {{Op::RunCa, 0, 0, 0}, {Op::RunCv, 0, 0, 9}, {Op::CvFit, 0, 0, 0}}},
        {"a box dragged over a broken run of 4 points takes in one point whose neighbours lie off "
         "the plot: no line is drawn to it",
         {{Op::Open, 0, 0, 0}, {Op::FaultRun, 0, 7, 0}, {Op::Zoom, 1, 0, 0}, {Op::Paint, 0, 0, 0}}},
        {"Convert to Text leaves an overlay's files as chosen: the overlay draws and lists them, not the "
         "file just converted",
         {{Op::Open, 0, 0, 0}, {Op::Series, 0, 0, 0}, {Op::ConvertText, 0, 0, 0}, {Op::Paint, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // An expectation and not an assertion, so one broken case does not hide the others. On
        // failure the text shown is Replay's, with the invariant and the step.
        EXPECT_EQ(Replay(c.steps), "");
    }
}

// A world whose instrument is kept past the reconnect that ends a fault run.
struct KeptInstrument : World {
    // Returns a shared pointer by value: the caller's copy keeps the instrument and its log alive
    // when the world lets go of its own.
    std::shared_ptr<emu::Instrument> Instrument() const { return inst; }
};

// What the instrument sent and took while `last` ran, after `before` on the same instrument.
struct Exchange {
    // The bytes of the reply entries joined in the order logged, without the borders between
    // entries. An index here is therefore a position in the whole stream of replies during `last`,
    // which is what lets two runs be compared byte by byte.
    std::vector<uint8_t> replies;
    size_t frames = 0;
};
// Gives `before` and then `last` on one world and returns what the instrument's log gained during
// `last` alone. Two calls with the same `before` can be set side by side, since both start from an
// instrument with the same past.
Exchange During(const std::vector<Step>& before, const Step& last) {
    KeptInstrument w;
    // Outside the try, so a broken invariant still returns what was gathered. That is nothing when
    // Apply threw, because the log is read after the last step.
    Exchange seen;
    try {
        w.Begin();
        for (const Step& s : before) w.Apply(s);
        // Taken after `before` and ahead of `last`: this is the instrument that `last` starts on,
        // and the one whose log must be read even if `last` ends with a reconnect.
        const std::shared_ptr<emu::Instrument> instrument = w.Instrument();
        // The log already holds the exchange of `before`. Its size at this moment marks where the
        // entries of `last` begin.
        const size_t from = instrument->Log().Size();
        w.Apply(last);
        const std::vector<emu::LogEntry> log = instrument->Log().Entries();
        for (size_t i = from; i < log.size(); ++i) {
            if (log[i].kind == emu::LogEntry::Kind::Reply)
                seen.replies.insert(seen.replies.end(), log[i].bytes.begin(), log[i].bytes.end());
            // Adds 1 for a frame entry and 0 for any other kind, the comparison being a bool.
            seen.frames += log[i].kind == emu::LogEntry::Kind::Frame;
        }
    } catch (const WalkFailure& f) {
        // Records the failure without leaving the function, so that End() below still runs and the
        // caller gets an Exchange, perhaps an empty one.
        ADD_FAILURE() << f.what();
    }
    w.End();
    return seen;
}

// A fault run's fault counts from its own moment, not from the instrument's first byte: after
// a CV run to its end on the same instrument, a garbled byte is still one of this run's and a
// drop still lets the download's first frames through.
TEST(Walk, FaultRunCountsFromItsMoment) {
    const std::vector<Step> before = {{Op::RunCv, 0, 0, 0}};
    // The same CV with a drop after more frames than its download sends: no fault reached.
    const Exchange clean = During(before, {Op::FaultRun, 2, 3, 0});
    // Stops the test when the reference run is too short to judge by. The cases look at bytes 4
    // and 200 and beyond, and against an empty or short stream the search for the first difference
    // would say nothing about the fault.
    ASSERT_GT(clean.replies.size(), 1000u);
    struct Case {
        const char* what;
        Step step;
        // Counted from 0, so the fifth byte is 4. SIZE_MAX skips the comparison of replies, as for
        // the drop, which is judged by its frames.
        size_t firstChanged;  // the reply byte inverted (none: SIZE_MAX), or the first allowed
        bool exactly;         // firstChanged is the byte itself
        // SIZE_MAX leaves the frames unchecked, as for the two garbled replies, which are judged
        // by their bytes.
        size_t frames;        // the frames the instrument takes (none: SIZE_MAX)
    };
    const Case cases[] = {
        {"garble-reply from the download inverts the run's fifth reply byte", {Op::FaultRun, 1, 0, 0}, 4, true,
         SIZE_MAX},
        {"garble-reply mid-run inverts a byte 200 on from its moment, after the download's",
         {Op::FaultRun, 1, 1, 0}, 200, false, SIZE_MAX},
        {"drop-after from the download lets five frames through", {Op::FaultRun, 2, 0, 0}, SIZE_MAX, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same `before` as the clean run had, on a new world. Up to the fault the two reply
        // streams should then be equal, and the first byte that differs is the one the fault
        // touched.
        const Exchange seen = During(before, c.step);
        if (c.frames != SIZE_MAX) {
            EXPECT_EQ(seen.frames, c.frames);
        }
        if (c.firstChanged == SIZE_MAX) continue;
        // Counts the bytes both streams share from the start. The bounds on both sizes come first
        // because a fault can make the run's stream shorter or longer than the clean one.
        size_t i = 0;
        while (i < seen.replies.size() && i < clean.replies.size() && seen.replies[i] == clean.replies[i]) ++i;
        // Here the shorter stream ran out with no difference found, so it is the beginning of the
        // other or equal to it. There is no byte to compare at i, and a stream that was merely cut
        // short is not taken for a garbled one.
        if (i == std::min(seen.replies.size(), clean.replies.size())) {
            ADD_FAILURE() << "no reply byte changed";
            continue;
        }
        // The operator ~ works on an int, so the result is cut back to a byte before comparing:
        // 0x0F gives 0xFFFFFFF0 and then 0xF0. This tells an inverted byte from a stream that
        // differs for some other reason, such as a missing byte.
        EXPECT_EQ(seen.replies[i], uint8_t(~clean.replies[i])) << "reply byte " << i;
        // A fault that starts with the download has a known place in the stream, the byte at index
        // 4. One that starts mid-run counts from a moment whose place is not fixed here, so the
        // test asks only that no byte before index 200 changed.
        if (c.exactly) {
            EXPECT_EQ(i, c.firstChanged);
        } else {
            EXPECT_GE(i, c.firstChanged);
        }
    }
}

// One printed sequence replayed with a trace of its steps: QEL_WALK_REPLAY holds it as the
// walker prints it ("{Op::Open, 14, 0, 0}, {Op::Paint, 0, 0, 0}").
TEST(Walk, Replay) {
    // Unset in an ordinary run, which skips the test. The sequence goes through the same Replay as
    // the others; the times of its steps are printed when QEL_WALK_TRACE is set as well.
    const char* text = std::getenv("QEL_WALK_REPLAY");
    if (!text) GTEST_SKIP() << "set QEL_WALK_REPLAY (scripts/walk --replay)";
    std::vector<Step> steps;
    // Matches a command's name and three numbers without a sign. The braces, the commas between
    // steps and any words around them are passed over, so a whole printed message can be given and
    // its steps are picked out in order.
    const std::regex one(R"(Op::(\w+),\s*(\d+),\s*(\d+),\s*(\d+))");
    // A named string, because the regex iterators point into the text they search and it has to
    // outlive the loop. The expression above is a named object for the same reason.
    const std::string all = text;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), one); it != std::sregex_iterator(); ++it) {
        Step st;
        // Looks the printed name up among the commands' own names. The spelling must agree
        // exactly, capitals included.
        for (int k = 0; k < int(Op::Count); ++k)
            if ((*it)[1] == OpName(Op(k))) st.op = Op(k);
        st.a = std::stoi((*it)[2]), st.b = std::stoi((*it)[3]), st.c = std::stoi((*it)[4]);
        steps.push_back(st);
    }
    // Without this, a text in which no step was recognised would replay as an empty sequence and
    // could pass as if the fault were gone.
    ASSERT_FALSE(steps.empty()) << "no steps in QEL_WALK_REPLAY";
    std::cout << "replaying " << Describe(steps) << std::endl;
    const std::string failure = Replay(steps);
    EXPECT_EQ(failure, "") << failure;
}

// scripts/walk: any seed for any time. QEL_WALK_SEED (first seed), QEL_WALK_MINUTES,
// QEL_WALK_LENGTH (steps a sequence at most), QEL_WALK_CASES (sequences a seed), QEL_WALK_FIRST
// (stop at the first failing seed).
TEST(Walk, Long) {
    // Has no default: with the variable unset the test is skipped, so an ordinary run of the suite
    // does not spend time on it.
    const char* minutes = std::getenv("QEL_WALK_MINUTES");
    if (!minutes) GTEST_SKIP() << "set QEL_WALK_MINUTES (scripts/walk)";
    // The fallback stands in for an unset variable alone. One that is set but holds no number
    // reads as 0, which is how atol treats such text.
    const auto env = [](const char* name, long fallback) {
        const char* v = std::getenv(name);
        return v ? std::atol(v) : fallback;
    };
    uint64_t seed = uint64_t(env("QEL_WALK_SEED", 1));
    const int length = int(env("QEL_WALK_LENGTH", 30)), cases = int(env("QEL_WALK_CASES", 20));
    // Minutes may be a fraction: "0.5" gives 30 seconds. The steady clock keeps the limit right if
    // the system's time is changed during a long walk.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::duration<double>(std::atof(minutes) * 60);
    int failures = 0;
    // Being set is what counts, not the value, so QEL_WALK_FIRST=0 also stops at the first failing
    // seed.
    const bool first = std::getenv("QEL_WALK_FIRST") != nullptr;
    // The time is looked at between seeds, so at least one seed is walked even for 0 minutes, and
    // the last one runs to its end, shrinking included, past the limit.
    do {
        // Noted ahead of the walk because the total grows during it. The failure message uses it
        // to say how much this process had walked before the failing seed, which matters if a
        // failure does not come back when its seed is walked alone.
        const long before = g_sequences;
        const std::string failure = Walk(seed, cases, length);
        std::cout << "seed " << seed << (failure.empty() ? ": held" : ": FAILED") << " ("
                  << g_sequences << " sequences, " << g_steps << " steps so far)" << std::endl;
        if (!failure.empty()) {
            ++failures;
            // Marks the test as failed without leaving it, so the walk goes on to other seeds and
            // one long run can report several failures, each with its shrunk steps.
            ADD_FAILURE() << "seed " << seed << " (walked from " << before << " sequences before it)\n" << failure;
            // Leaves the loop and not the test, so the closing totals are still printed.
            if (first) break;
        }
        // Seeds are walked in sequence: starting at 1, the third round walks seed 3. To walk a
        // failing seed again, give its printed number as QEL_WALK_SEED with the same length and
        // cases, since these also shape what is drawn.
        ++seed;
    } while (std::chrono::steady_clock::now() < until);
    // The failures here are seeds, each counted once however many replays failed while its
    // sequence was shrunk; the sequences and steps do include those replays.
    std::cout << "walked " << g_sequences << " sequences, " << g_steps << " steps, " << failures
              << " failing seeds" << std::endl;
}

}  // namespace
}  // namespace Walk
