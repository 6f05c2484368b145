#pragma once
#include <cstdio>
#include <string>

#include "platform/SerialPort.h"

// Ids, codes and texts of the instrument link.
namespace LinkText {

// Port errors of CComPort::ShowPortError (caption "Error", exclamation icon); those of a
// port that could not be opened name it: "COM%d (%s)" with its number and its device.
inline constexpr const char* PortError(PortOpenError code)
{
    switch (code) {
    case kPortCannotOpen: return "Cannot open COM%d (%s).";
    case kPortNotATerminal: return "Cannot open COM%d (%s): it is not a serial port.";
    case kPortSmallInputBuffer: return "SetupComm function failed. The system may still work.";
    case kPortSettingsRefused: return "SetCommState function failed. The system may still work.";
    case kPortInUse: return "Cannot open COM%d (%s): it is in use by another program.";
    default: return "";
    }
}

// Firmware-update errors of CDownld::ShowError (caption "Error", exclamation icon).
inline const char* UpdateError(int code)
{
    static const char* const kTexts[] = {
        "Not a hex file.",
        "Link Failed.",
        "Can not open the specified com port. It may be in use.",
        "Faied to find instrument. Please set the instrument at program mode and turn the power on.",
        "Can not find the specified download file. Please use Browse to find the file.",
        "Can not open the specified download file. Please check the file name.",
        "This is not a proper file.",
        "File must have a .hex extension.",
        "Failed to download.",
        "Failed to read hex file.",
        "Erase failed.",
        "Can not change baud rate to 115.2K. Upload terminated.",
    };
    return code >= 0 && code <= 11 ? kTexts[code] : "";
}

// Boot-loader exchange failures, steps 1..5 (caption "Information", no icon).
inline const char* ExchangeError(int step)
{
    static const char* const kTexts[] = {"Error 1.", "Error 2.", "Error 3.", "Error 4.", "Error 5."};
    return step >= 1 && step <= 5 ? kTexts[step - 1] : "";
}

inline constexpr const char* kUploadSuccessful = "Upload successful.";
inline constexpr const char* kInstrumentDetected =
    "Instrument detected on COM %d.\n\nTo change COM ports, use the Setup > System command.";
// The document's own failure to open the port, then the start-up's extra word when it does
// not scan; with the port number and its device.
inline constexpr const char* kCannotOpenComPort =
    "Cannot open COM%d (%s).\n\nMake sure the instrument is connected and powered on.";
inline constexpr const char* kCannotOpenComPortAtStart = "Can not open COM%d (%s).";
// Followed by the port number and its device: another program holds the line.
inline constexpr const char* kComPortInUse = PortError(kPortInUse);
inline constexpr const char* kConnecting = "Connecting to instrument...";
// An instrument found streaming the points of a run nobody reads (its program ended without
// stopping it): stopped before the link is used.
inline constexpr const char* kStrayRunStopped =
    "The instrument was still running an earlier experiment that no program was reading.\n\n"
    "It has been stopped.";
// The same when the instrument did not answer after its stop, so the cell could not be
// switched off yet.
inline constexpr const char* kStrayRunStoppedCellMayBeOn =
    "The instrument was still running an earlier experiment that no program was reading.\n\n"
    "It has been stopped, but it has not answered since: the cell may still be switched on. "
    "It is switched off at the first exchange the instrument answers.";
// The same when the instrument took no stop and went on sending (or took nothing at all).
inline constexpr const char* kStrayRunNotStopped =
    "The instrument is still running an earlier experiment that no program was reading, and it "
    "did not stop when told: the cell may still be switched on. It is stopped and switched off "
    "at the first exchange the instrument answers.";
// After one of the three above, when the run was left by a program that ended (killed) while
// "Save retrieve data during run" was off: its points went with that program.
inline constexpr const char* kStrayRunPointsLost =
    "Its points were not kept: they are written as they are read only when \"Save retrieve data "
    "during run\" (Setup > System) is on, which keeps them in the run log for the next start.";
// A notice of a run stopped is one of the three texts above, maybe followed by the one after.
inline bool IsStrayNotice(const std::string& text, const char* kind)
{
    return text == kind || text == std::string(kind) + "\n\n" + kStrayRunPointsLost;
}
// A run whose mark cannot be written: followed by the mark's path and the reason.
inline constexpr const char* kRunMarkNotWritten =
    "A run this program leaves unfinished (the program killed or ended at once) cannot be "
    "found and stopped at the next start: its mark %s cannot be written (%s).";
inline constexpr const char* kCaptionError = "Error";
// The name of a line's mark of a run on (in the program folder), followed by its device.
inline constexpr const char* kRunMarkPrefix = "run-on-";

// A text above with its "COM%d (%s)" filled in.
inline std::string NamedPort(const char* text, int com, const std::string& device)
{
    char out[512];
    std::snprintf(out, sizeof out, text, com, device.c_str());
    return out;
}
inline constexpr const char* kCaptionInformation = "Information";

// Firmware-update dialog.
inline constexpr const char* kDownldCaption = "Update Flash Memory in the Instrument";
inline constexpr const char* kHexFilter = "Data Files (*.hex) |*.hex||";
inline constexpr int kIdcFilename = 349;
inline constexpr int kIdcUpdate = 1228;
inline constexpr int kIdcProgress = 1229;
inline constexpr int kIdcBrowse = 1230;
inline constexpr int kIdcHelp = 9;

// Detection dialogs.
inline constexpr int kIdcScanProgress = 1000;
inline constexpr int kIdcModel = 1001;
inline constexpr const char* kAutoScanCaption = "Auto Scan?";

// Profile key of the start-up scan (section "CEcApp").
inline constexpr const char* kProfileSection = "CEcApp";
inline constexpr const char* kKeyAutoscanDisabled = "AutoscanDisabledOnStartup";

}  // namespace LinkText
