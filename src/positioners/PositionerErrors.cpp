/*
 * Maps a panel kind and an error code to a text and shows it. PositionerErrorTable picks the
 * panel's rows, some backed by a second, shared set; ErrorTextIn searches the panel's own rows
 * first and then the shared ones. ShowPanelError beeps, shows the result in a box and returns the
 * focus to the panel. The same number can mean different things on different panels, so a code
 * must travel with its panel kind.
 */
#include "positioners/PositionerErrors.h"

#include "platform/Dialog.h"
#include "platform/Ui.h"

namespace {
using ControlText::ErrorText;

// Texts used by more than one table are named once, so their wording can't drift apart.
constexpr const char* kLink = "Link failed.";
constexpr const char* kNoPosition = "No position data is available. Please reset the motor.";
constexpr const char* kInvalidCommand = "Not a valid Command.";
constexpr const char* kNoCloseLoop = "Closed loop controller does not exist.";
constexpr const char* kController =
    "Improper communication with the motor controller, please check if the motor controller is on.";
constexpr const char* kMoving = "Motor is moving. Please stop the motor before execute new action.";
constexpr const char* kPzExt = "File must have a .pz extension.";
constexpr const char* kNotPz = "Not a piezo file.";

// clang-format off
// The piezo panels answer these codes alike; each panel adds its own code 2 and its extra codes.
constexpr ErrorText kPiezoCommon[] = {
    {1, kLink},
    {3, "Piezo stage reaches its position limit."},
    {4, "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected "
        "properly.\nIf so, you may need to reset the motor. "},
    {5, "Stepper motor would exceed its position limit.\nPlease enter a new value."},
    {7, "Stepper motor would exceed its position limit."},
    {8, "Travel exceeds 5 mm but not hit the boundary."},
    {9, kNoCloseLoop},
    {10, "X piezo is not calibrated, please calibrate."},
    {11, "Y piezo is not calibrated, please calibrate."},
    {12, "Z piezo is not calibrated, please calibrate."},
    {13, "Piezo can not be controlled Properly. Please check if high power supply is turned on and "
        "the sensor plug is connected."},
};
// Code 2 means a missing position here but an invalid command in kProbe26B. Code 6 is in neither
// this table nor the common one and gives an empty text.
constexpr ErrorText kProbe262C[] = {
    {2, kNoPosition},
    {14, kController},
    {15, "No response for 60 seconds."},
    {16, "Stepper back 100 um and forward 200 um but can not hit the boundary."},
    {17, "Piezo back and stepper forward 200 um but can not hit the boundary."},
    {18, "File exists, please select from list directory."},
    {19, kPzExt},
    {20, kNotPz},
    {21, "Closed Loop Controller ADC does not work properly."},
    {22, "X ADS1256 does not work properly."},
    {23, "Y ADS1256 does not work properly."},
    {24, "Z ADS1256 does not work properly."},
    {25, kMoving},
};
constexpr ErrorText kProbe26B[] = {
    {2, kInvalidCommand},
    {19, kPzExt},
    {20, kNotPz},
    {21, "ADC does not work properly."},
    {22, "X ADC does not work properly."},
    {23, "Y ADC does not work properly."},
    {24, "Z ADC does not work properly."},
};
// A moving motor is 22 here and 25 in kProbe262C; code 25 has no text on this panel.
constexpr ErrorText kProbe26C[] = {
    {2, kNoPosition},
    {14, kController},
    {22, kMoving},
};
// Only code 2 is the panel's own; the 1, 4 and 5 it raises for link, silent motor and travel come
// from the common rows.
constexpr ErrorText kMptest26B[] = {
    {2, kInvalidCommand},
};
// Used without the common rows, since 3, 4 and 5 have other meanings here; that is why it needs
// its own row for code 1.
constexpr ErrorText kStepper[] = {
    {1, kLink},
    {2, kNoPosition},
    {3, "Gain should not be greater than 1.1 or smaller than 0.9."},
    {4, "Offset should not be grater than 0.1V."},
    {5, "No DAC calibration data is stored."},
    {6, "Can not change baud rate to 115200."},
    {7, "Can not change baud rate to 19200."},
    {8, "Can not open the specified com port. It may be in use."},
    {9, "Motor is moving, execution of command is prohibited."},
    {14, kController},
};
// Laid over kStepper: 15 is found here, while 14 falls through to the controller text there. The
// plain stepper panel has no text for 15.
constexpr ErrorText kStepper2[] = {
    {15, "Improper adjusting factor."},
};
// clang-format on
// clang-format off
constexpr ErrorText kProbe[] = {
    {1, kLink},
    {2, "There is an error in calibration.\nPlease check if motor moves back."},
    {3, "There is an error in calibration.\nMotor should not move forward."},
    {4, "There is an error in calibration.\nReverse limit hit."},
    {5, "There is an error in calibration.\nforward limit hit."},
    {6, "The previous move is not finished. Please wait."},
};
// Stands alone as well, so codes above 4 have no text.
constexpr ErrorText kZaber[] = {
    {1, kLink},
    {2, kInvalidCommand},
    {3, "Change maximum extention limit is not allowed."},
    {4, "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected properly"},
};
constexpr ErrorText kCloseLp[] = {
    {1, kLink},
    {2, kNoCloseLoop},
};
// clang-format on
}  // namespace

// Where two arrays are given, the first is searched before the second. The arrays have static
// storage, so the returned table may outlive the call.
ErrorTable PositionerErrorTable(PositionerPanelKind panel) {
    switch (panel) {
        case PositionerPanelKind::Probe262C: return MakeErrorTable(kProbe262C, kPiezoCommon);
        case PositionerPanelKind::Probe26B: return MakeErrorTable(kProbe26B, kPiezoCommon);
        case PositionerPanelKind::Probe26C: return MakeErrorTable(kProbe26C, kPiezoCommon);
        case PositionerPanelKind::Mptest26B: return MakeErrorTable(kMptest26B, kPiezoCommon);
        case PositionerPanelKind::Stepper: return MakeErrorTable(kStepper);
        case PositionerPanelKind::Stepper2: return MakeErrorTable(kStepper2, kStepper);
        case PositionerPanelKind::Probe: return MakeErrorTable(kProbe);
        case PositionerPanelKind::Zaber: return MakeErrorTable(kZaber);
        case PositionerPanelKind::CloseLp: return MakeErrorTable(kCloseLp);
    }
    // Reached only by a value outside the listed kinds; it has no rows.
    return {nullptr, 0};
}

// The first match wins, so a panel can replace a shared text by listing the same code itself.
const char* ErrorTextIn(ErrorTable table, int code) {
    for (size_t i = 0; i < table.count; ++i)
        if (table.rows[i].code == code) return table.rows[i].text;
    for (size_t i = 0; i < table.baseCount; ++i)
        if (table.baseRows[i].code == code) return table.baseRows[i].text;
    // An unknown code gives an empty string, never null, so callers can show or compare the result
    // without a check.
    return "";
}

void ShowPanelError(ErrorTable table, int code, Dialog* panel) {
    CurrentUi().MessageBeep(MB_OK);
    ShowMessage(ErrorTextIn(table, code), "Error", MB_OK | MB_ICONWARNING);
    // Runs after the box call has returned. A caller without a dialog passes null and gets just
    // the beep and the box.
    if (panel) panel->GotoDlgCtrl(panel->FocusId());
}
