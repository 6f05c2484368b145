#pragma once
#include <array>
#include <cstdint>
#include <optional>

class PanelLink;

// The motor-controller chain's instructions, which travel inside instrument command 73: six
// bytes (device, instruction, four data bytes low first), sent as three words, and a six-byte
// reply of the same shape whose data is, for position-bearing instructions, a signed count of
// microsteps.
namespace motor {

inline constexpr double kMicrostepUm = 0.09921875;

struct Instruction {
    int device = 0;  // 1 X, 2 Y, 3 Z; 0 all
    int number = 0;
    int32_t data = 0;
};

// The data an instruction carries for a value (micrometres for moves); none for an
// instruction the chain is not sent (the panels' code 2). Instructions 2 and 40 go to device
// 0 whatever the device asked.
std::optional<Instruction> Build(int device, int number, float value);
// Whether the chain answers it, and whether the answer carries a position.
bool Answers(int number);
bool CarriesPosition(int number);

// The three words of command 73.
std::array<int, 3> Words(const Instruction& in);
// A reply's six bytes.
Instruction Reply(const uint8_t bytes[6]);

// Micrometres as microsteps, truncated and saturated; and back.
int32_t Microsteps(double um);
double Micrometres(int32_t microsteps);

// How long the first byte of a reply may take: a move across the whole axis at the slowest
// speed (16 s for a 25 mm motor, 32 s for a 50 mm one).
uint32_t ReplyLimitMs(int motorLengthMm);

// One instruction through the link as command 73 and, where the chain answers, its reply:
// the first byte within `firstByteMs`, the other five within the link's read limit each.
enum class Exchange { LinkFailed, NoReply, Done };
Exchange Send(PanelLink& link, const Instruction& in, uint32_t firstByteMs, Instruction* reply);

}  // namespace motor
