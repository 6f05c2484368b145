/*
 * Turns a run engine's numeric error code into the text shown to the user. The table's order is
 * the mapping: Text checks the code's range and then uses it directly as an index, so the named
 * constants at the end hold only if they equal the positions of their messages. The run log
 * message stands outside the table and has no code; it is a format string that takes two strings,
 * the path first and then the reason.
 */
#pragma once

// The run engine's error texts by code (1..53); codes without a text show an empty box.
namespace EngineErrors {

// The result is never null and points to a string literal, so a caller may keep it for the whole
// program and must not free it.
inline const char* Text(int code)
{
    // Position is the code, so a new text goes at the end or into an empty slot; inserting one in
    // the middle would shift each later message. The empty strings for 26 to 32 hold their places,
    // which keeps the piezo stage text at 33. With fewer than 54 entries the last ones would be
    // null pointers.
    static const char* const kTexts[54] = {
        "",
        "Link failed.",
        "High E and Low E should be at least 0.010V apart.",
        "High E - Low E should be less than 13.1 V.",
        "Final E - Init E should be less than 13.1 V.",
        "Not enough memory for data.",
        "Init E and Final E should be at least 0.010V apart.",
        "Not enough client size, please resize the window.",
        "Rotation rate exceeds maximum.\nPlease check rotation rate and modulation amplitude.",
        "High E Limit and Low E Limit should be at least 0.02V apart.",
        "Deposition E and Final E should be at least 0.010V apart.",
        "Init Current and Final Current should be at least 1e-9A apart.",
        "Less than 10 points will be sampled. Reduce the current scan rate.",
        "The difference between all potentials should be less than 13.1 V.",
        "E3 and Final E should be at least 0.010V apart when potential increment is non-zero.",
        "Output overflowed. Check the bias circuitry for IMP.",
        "High E Limit and Low E Limit should be at least 0.001V apart.",
        "All steps are empty (contain no sampling points). Please reduce the sampling interval or number of cycles.",
        "The difference between all potentials (Init E, Final E, and Step E) should be less than 13.1 V.",
        "All steps are zero time.",
        "All sample width are zero.",
        "Final E - Init E should be less than 13.1 V.",
        "Sample width should be at least 0.001 sec for dual channel measurements.",
        "Step period should be at least 0.005 sec for dual channel measurements.",
        "Step period - sample width should be at least 0.001 sec for dual channel measurements.",
        "Frequency should be lower than 60 Hz for dual channel measurements.",
        "", "", "", "", "", "", "",
        "Piezo stage would exceed its position limit.",
        "Stepper motor would exceed its position limit.",
        "Improper communication with the motor controller, please check if the motor controller is on.",
        "Minimum 2 points needed for X direction.\nPlease readjust distance or increment.",
        "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.",
        "Piezo hit its limit of +/-40 um.\nConstant current mode SECM ends.",
        "Closed loop controller does not exist.",
        "X piezo is not calibrated, please calibrate.",
        "Y piezo is not calibrated, please calibrate.",
        "Z piezo is not calibrated, please calibrate.",
        "Piezo can not be controlled Properly. Please check if high power supply is turned on and the sensor plug is connected.",
        "No time for data transfer. Please select fast Com Port speed.",
        "Insulator is assumed but conductor is observed.\nPlease check the constant current setting.",
        "Conductor is assumed but insulator is observed.\nPlease check the constant current setting.",
        "No constant current probe scan mode for Z axis.",
        "No constant impedance probe scan mode for Z axis.",
        "High E and Low E should be at least 0.001V apart.",
        "Close loop controller does not exist. Experiment terminates.",
        "No probe current at the start position. The approach curve ends.",
        "The image is limited to 512 x 512 points.\nPlease readjust distance or increment.",
        "The set point must be greater than zero.",
    };
    // The range is tested before the table is read: 0, -1 and 54 all give the empty string, while
    // 53 gives the set point text. The upper bound must grow together with the array, or an added
    // text is never returned.
    return (code >= 1 && code <= 53) ? kTexts[code] : "";
}

// The run log: its path and why. Said once; the runs go on without it.
inline constexpr const char* kRunLogNotOpened =
    "The run log %s cannot be written (%s). Runs go on, but a run that is cut short cannot "
    "be retrieved.";

// Nothing ties these values to the table at compile time; each must be changed along with its
// message's position.
inline constexpr int kLinkFailed = 1;
inline constexpr int kNoMemory = 5;
inline constexpr int kNoProbeCurrent = 51;
// Index 52 is the 512 x 512 points text.
inline constexpr int kImageTooLarge = 52;
inline constexpr int kSetPointNotPositive = 53;

}  // namespace EngineErrors
