#pragma once

namespace emu {

// The form of each command number on the wire: counted commands carry a count word and
// that many words; bare commands are the number alone.
enum class CommandForm { Bare, Counted };

class CommandForms {
public:
    static CommandForm Of(int command);
    static bool IsCounted(int command) { return Of(command) == CommandForm::Counted; }
    static constexpr int kMaxCount = 152;  // the longest frame any sender builds
};

}  // namespace emu
