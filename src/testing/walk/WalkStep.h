#pragma once
// The walker's alphabet: one step is a command a user gives with its arguments. Arguments are
// small numbers the command reads modulo its own choices, so any step replays on any state
// and a shrunk sequence (smaller numbers, fewer steps) stays a sequence of valid commands.
#include <ostream>
#include <string>
#include <vector>

namespace Walk {

#define QEL_WALK_OPS(X)                                                                     \
    X(Open)          /* a + 12 b: corpus file */                                            \
    X(RunCv)         /* a: scan rate, b: segments, c: Stop after c*40 readings (0 never) */ \
    X(RunCa)         /* a: steps, c: Stop as RunCv */                                       \
    X(Smooth)        /* a: points, b: override, c: method */                                \
    X(Derivative)    /* a: order 1-5, b: override */                                        \
    X(Integration)   /* b: override */                                                      \
    X(SemiInteg)     /* a: 0 semi-derivative, 1 semi-integral, b: override */               \
    X(PresentData)                                                                          \
    X(GraphOptions)  /* a: current density, b: area, c: segment range */                    \
    X(Zoom)          /* a: 0 unzoom, else zoom in; b, c: corners of the rubber band */      \
    X(Cursor)        /* a: locked or free, b: point, c: 1 pressed and dragged (Point Modifying) */\
    X(Listing)                                                                              \
    X(SaveAs)        /* a: format (bin, csv, txt) */                                        \
    X(Parameters)    /* a: which field, b: value */                                         \
    X(Paint)                                                                                \
    X(DisplayForm)   /* a: row of Graph Options' Data list, b: 1 invert X, 2 invert Y */    \
    X(Series)        /* a: overlay or parallel, b: further files */                         \
    X(ConvertText)   /* the data saved, then File/Convert to Text of that file */           \
    X(Technique)     /* a: row of Setup/Technique's list; no run follows */                 \
    X(CvSimulate)                                                                           \
    X(CvFit)         /* odd a: the cell's CV, Ru a/2; b: Cdl, k0 b/3; c: area, noise c/3 */ \
    X(CircuitFit)    /* a: model, 0 none; b: way out (Exit, mode switch, stay); on an impedance file */\
    X(Window)        /* a: new window, close, switch; b: which document */                  \
    X(Repetitive)    /* a: runs, c: Stop as RunCv */                                        \
    X(Macro)         /* a: parameter lines, b: then a save line */                         \
    X(TimeDisplay)   /* Graph Options' CV Time Display turned over, the results compared */ \
    X(Sweep)         /* a: scan rate, b: potential step, c: segments 1-6 */                \
    X(FaultRun)      /* a: instrument fault, b: its moment, c: sample period */            \
    X(Menu)          /* a: command of the menus, b: its dialog answered OK or Cancel */     \
    X(RunOther)      /* a: row of Setup/Technique's list, c: Stop after c*40 readings (0 at 400) */\
    X(HeldBox)       /* the next step's run: a: seconds a box (c even) or a menu stays open, b: from which reading */

enum class Op {
#define QEL_WALK_ENUM(name) name,
    QEL_WALK_OPS(QEL_WALK_ENUM)
#undef QEL_WALK_ENUM
        Count
};

struct Step {
    Op op = Op::Paint;
    int a = 0, b = 0, c = 0;
};

const char* OpName(Op op);
std::string Describe(const Step& s);  // as C++: {Op::Derivative, 1, 0, 0}
std::string Describe(const std::vector<Step>& steps);
// RapidCheck prints a counterexample's steps through this.
void showValue(const Step& s, std::ostream& os);

}  // namespace Walk
