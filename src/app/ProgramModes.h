#pragma once
#include <string>

// The program's modes: what is under way or holds the window, so that other commands wait,
// refuse with a reason, or leave it first. The process-wide ones are held here and nowhere
// else; each is entered and left by one pair of calls, and each says in words how a user gets
// out of it. A document's own run (`m_bRunning`) and data a technique chosen anew left shown
// belong to that document; their reasons are here too, beside the others.
enum class Mode {
    Busy,           // a run, a batch or a CV simulation is under way somewhere
    Macro,          // a macro executes
    CircuitEditor,  // the circuit editor holds an impedance window
    Simulation,     // the simulation tool bar replaces the main one
    CvFit,          // CV fitting calls on the stack (counted)
    CircuitFit,     // a circuit fit runs
    CircuitFitCall, // circuit fit calls on the stack (counted)
    DocumentRun,    // this document runs (the document's own state)
    HeldData,       // this document shows data a technique chosen anew left behind
};
inline constexpr int kModeCount = 9;

class ProgramModes {
public:
    bool Is(Mode m) const { return Depth(m) > 0; }
    int Depth(Mode m) const;
    // A flag mode is on or off; a counted mode (CvFit, CircuitFitCall) goes one deeper or
    // one shallower, never below zero.
    void Enter(Mode m);
    void Leave(Mode m);

    // The circuit editor comes with the simulation tool bar and takes the view's mouse: one
    // entry, one exit, all three together.
    void EnterCircuitEditor();
    void LeaveCircuitEditor();
    bool EditorHasMouse() const { return m_editorMouse; }
    void SetEditorMouse(bool on) { m_editorMouse = on; }

    // Any process-wide mode on (the document's own are not held here).
    bool AnyOn() const;
    // Everything off, as at start (a test's start, a new program).
    void LeaveAll();

private:
    int m_depth[kModeCount] = {};
    bool m_editorMouse = false;
};

ProgramModes& Modes();

// What the user is told when a command waits for the mode, and how to leave it.
const char* ModeReason(Mode m);
// Names for logs and test reports ("circuit editor").
const char* ModeName(Mode m);
