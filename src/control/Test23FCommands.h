/*
 * Names the numbers given to SendCommand. A command's operands are not arguments: they are taken
 * from members of the test object, so the caller fills those words first and sends afterwards.
 * Some numbers form opposite pairs, such as 1 and 2 for the cell, 38 and 39 for the capacitor, and
 * 40 and 41 for the mode.
 */
#pragma once

// Command numbers the hardware-test object sends.
namespace HardwareCommand {
// clang-format off
inline constexpr int kCmdSens1 = 0;
inline constexpr int kCmdCellOff = 1;
inline constexpr int kCmdCellOn = 2;
inline constexpr int kCmdFilters = 6;
inline constexpr int kCmdReadAdc = 7;
inline constexpr int kCmdSelectInput = 10;
inline constexpr int kCmdSineTable = 23;
inline constexpr int kCmdStabOn = 38;
inline constexpr int kCmdStabOff = 39;
inline constexpr int kCmdGalvanostat = 40;
inline constexpr int kCmdPotentiostat = 41;
inline constexpr int kCmdAcquire = 56;
inline constexpr int kCmdIdentity = 62;
inline constexpr int kCmdOptions = 63;
inline constexpr int kCmdOutputRange = 74;
inline constexpr int kCmdLoop = 90;
inline constexpr int kCmdSine = 98;
inline constexpr int kCmdIntegrate = 103;
inline constexpr int kCmdWriteCalibration = 111;
inline constexpr int kCmdReadCalibration = 112;
inline constexpr int kCmdTrim = 113;
inline constexpr int kCmdSens2 = 121;
inline constexpr int kCmdGain2 = 122;
inline constexpr int kCmdEGain = 123;
inline constexpr int kCmdFilters2 = 126;
// clang-format on
}  // namespace HardwareCommand
