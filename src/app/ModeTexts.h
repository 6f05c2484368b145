#pragma once

// The modes' names and the reason a command gives while one holds it, in the order of
// `Mode` (app/ProgramModes.h). Each reason says how the user gets out.
namespace ModeTexts {
struct ModeText {
    const char* name;
    const char* reason;
};
// clang-format off
inline constexpr ModeText kModes[] = {
    {"run",            "A run or a simulation is under way.\nWait for its end, or end it with Control > Stop Run."},
    {"macro",          "A macro is running.\nEnd it with Control > Stop Run or the Esc key."},
    {"circuit editor", "The circuit editor is open.\nLeave it with Exit on its tool bar or Sim > Mechanism."},
    {"simulation",     "The simulation tool bar is shown.\nLeave it with Exit on its tool bar."},
    {"CV fit",         "A CV fit is running.\nEnd it with Control > Stop Run."},
    {"circuit fit",    "A circuit fit is running.\nEnd it with Stop on the circuit editor's tool bar."},
    {"circuit fit",    "A circuit fit is running.\nEnd it with Stop on the circuit editor's tool bar."},
    {"run of this window", "This window runs an experiment.\nWait for its end, or end it with Control > Stop Run."},
    {"held data",      "The data shown were made by another technique than the one chosen.\nOpen a file or run the chosen technique first."},
};
// clang-format on
}  // namespace ModeTexts
