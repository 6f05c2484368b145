/*
 * Keeps the message texts, captions and printf formats of the instrument dialogs and the hardware
 * test in one namespace, together with the tables that turn error codes into text. The values are
 * inline constants, so the header can be included in many places without duplicate definitions.
 * Arrays of texts are picked by position, whereas error tables are searched by code through
 * ErrorTextOf. A format's arguments must fit its conversions in number, type and order, so
 * changing a text can mean changing the code that fills it.
 */
#pragma once
#include <iterator>
#include <cstddef>

// Texts of the instrument service objects.
namespace ControlText {
inline constexpr const char* kCaptionError = "Error";
// This caption, kCaptionInform and kCaptionInfo are three different strings, and merging them
// would change window titles.
inline constexpr const char* kCaptionInformation = "Information";
inline constexpr const char* kCaptionInform = "Inform";
// The text ends in a question, so the box showing it needs buttons that can answer yes or no.
inline constexpr const char* kNoCalibration =
    "No ADC calibration data is stored. \nDo you want to calibrate now?";
inline constexpr const char* kCalibrationSaved = "ADC offset check and save successful";
inline constexpr const char* kCalibrationNotSaved = "ADC offset check failed.";
inline constexpr const char* kFtError = "FT error";
// Positions start at 0 but the texts count from 1: index 0 reads "Error 1."
inline constexpr const char* kWriteErrors[5] = {"Error 1.", "Error 2.", "Error 3.", "Error 4.", "Error 5."};

// The converter checks of the ADC calibration: value line and caption.
inline constexpr const char* kAdcOffset1 = "ADC offset1 = %.4fV ";
inline constexpr const char* kAdcOffset1Caption = "ADC1 offset test error.";
inline constexpr const char* kAdcOffset2 = "ADC offset 2 = %.4fV ";
inline constexpr const char* kAdcOffset2Caption = "ADC2 offset test error.";
inline constexpr const char* kAdcScale1 = "ADC scale 1 = %.4f";
inline constexpr const char* kAdcScale1Caption = "ADC1 full scale test error.";
inline constexpr const char* kAdcScale2 = "ADC scale 2 = %.4f";
inline constexpr const char* kAdcScale2Caption = "ADC2 full scale test error.";
inline constexpr const char* kCcCap = " cccap=%.4f ";
inline constexpr const char* kCcCapCaption = "CC Cap test error.";
// Index this array and kDacScaleCaption with the same number, from the 0.65535 range at 0 down to
// the 0.0065535 range at 2.
inline constexpr const char* kDacScale[3] = {"DAC 0.65535 scale = %.4f ", "DAC 0.065535 scale = %.4f ",
                                             "DAC 0.0065535 scale = %.4f "};
inline constexpr const char* kDacScaleCaption[3] = {"DAC 0.65535V scale error.", "DAC 0.065535V scale error.",
                                                    "DAC 0.0065535V scale error."};

// The self test's report ("Hardware Test Results").
inline constexpr const char* kSelftestCaption = "Hardware Test Results";
inline constexpr const char* kDigitalResults = "Digital circuitry test results:";
inline constexpr const char* kRomVersion = "    ROM version: %.2f";
// Takes an int and then a string; swapping them is undefined behaviour in printf.
inline constexpr const char* kRomDate = "    ROM revision date: %i-%s";
// January is at index 0, so a month numbered from 1 needs 1 taken off. Each name brings its own
// trailing dash, and text joined after it needs no further separator.
inline constexpr const char* kMonths[12] = {"Jan-", "Feb-", "Mar-", "Apr-", "May-", "Jun-",
                                            "Jul-", "Aug-", "Sep-", "Oct-", "Nov-", "Dec-"};
inline constexpr const char* kOutOfRange = "Out of range!";
inline constexpr const char* kEOffset = "E offset (V) = %.4f";
inline constexpr const char* kEOffsetOk = "Potential offset test OK.";
// The integer is the exponent without its sign: 3 prints as 1e-3A/V. The measured value follows
// it.
inline constexpr const char* kI1Offset = "i1 offset (1e-%dA/V) = %.4f";
inline constexpr const char* kI1OffsetOk = "Channel 1 offset test OK.";
inline constexpr const char* kI2Offset = "i2 offset (1e-%dA/V) = %.4f";
inline constexpr const char* kI2OffsetOk = "Channel 2 offset test OK.";
// Takes an int, a number and a string. The string comes right after the number, so a percent sign
// passed there prints as it is, without being doubled.
inline constexpr const char* kSensError = "Sensitivity (1e-%dA/V) error = %.2f%s";
inline constexpr const char* kSensOk = "Sensitivity test OK.";
// The ordinal is part of the text, so index 0 must be used for the first stage; the same holds for
// kEGainError.
inline constexpr const char* kGainError[3] = {"1st gain stage error = %.2f%s", "2nd gain stage error = %.2f%s",
                                              "3rd gain stage error = %.2f%s"};
inline constexpr const char* kGainOk = "Gain stages test OK.";
inline constexpr const char* kEGainError[3] = {"1st potential gain stage error = %.2f%s",
                                               "2nd potential gain stage error = %.2f%s",
                                               "3rd potential gain stage error = %.2f%s"};
inline constexpr const char* kEGainOk = "Potential gain stages test OK.";  // mended from "Potetnial"
// The verdict is built into this line, unlike the offset formats, which leave it to kOutOfRange or
// to a string argument.
inline constexpr const char* kGalvError = "Galvanostat reading = %.4f    Out of range!";
inline constexpr const char* kGalvOk = "Galvanostat test OK.";
inline constexpr const char* kAnalogOk = "Analog circuitry test OK.";
inline constexpr const char* kAnalogError = "Analog circuitry test error! See details above.";
// Detailed layout.
inline constexpr const char* kDetailEOffset = "    E1 offset (V) = %.4f    %s";
inline constexpr const char* kDetailCh1 = "Channel 1 Offset:";
inline constexpr const char* kDetailI1 = "    i1 offset (1e-%dA/V) = %.4f    %s";
inline constexpr const char* kDetailCh2 = "Channel 2 Offset:";
inline constexpr const char* kDetailI2 = "    i2 offset (1e-%dA/V) = %.4f    %s";
inline constexpr const char* kDetailSens = "Channel 1 Sensitivity Scale:";
inline constexpr const char* kDetailGain = "Current 1 Gain:";
// Takes a number, a string directly behind it, and a second string set apart by spaces at the end
// of the line.
inline constexpr const char* kDetailGainLine[3] = {"    1st gain stage error = %.2f%s    %s",
                                                   "    2nd gain stage error = %.2f%s    %s",
                                                   "    3rd gain stage error = %.2f%s    %s"};
inline constexpr const char* kDetailEGain = "Potential Gain:";
inline constexpr const char* kDetailEGainLine[3] = {"    1st E gain stage error = %.2f%s    %s",
                                                    "    2nd E gain stage error = %.2f%s    %s",
                                                    "    3rd E gain stage error = %.2f%s    %s"};

// The self test's diagnostic boxes (Diagnose checked): text and caption.
inline constexpr const char* kDiagI1 = "i Offset (1e-%dA/V) = %.4fV,  adcoff1=%.4f, adcfs1=%.4f";
inline constexpr const char* kDiagI1Caption = "i Offset";
inline constexpr const char* kDiagI2 = "i2 Offset (1e-%dA/V) = %.4fV,  adcoff2=%.4f, adcfs2=%.4f";
inline constexpr const char* kDiagI2Caption = "i2 Offset";
inline constexpr const char* kDiagE = "eoff=%.5fV,  adcoff2=%.4f, adcfs2=%.4f";
inline constexpr const char* kDiagECaption = "E Offset";
// Each entry takes six numbers. The first two texts are equal, but both are needed so that the
// index still matches the caption; only the third names 5V.
inline constexpr const char* kDiagGain[3] = {"2.5V: A1=%.4f  A2=%.4f  g=%.4f  E1=%.4f  E2=%.4f  gE=%.4f  ",
                                             "2.5V: A1=%.4f  A2=%.4f  g=%.4f  E1=%.4f  E2=%.4f  gE=%.4f  ",
                                             "5V: A1=%.4f  A2=%.4f  g=%.4f  E1=%.4f  E2=%.4f  gE=%.4f  "};
// These captions count the stages from 0, while the report texts count them from the 1st.
inline constexpr const char* kDiagGainCaption[3] = {"Gain 0", "Gain 1", "Gain 2"};
inline constexpr const char* kDiagGalv = "2V: read1=%.4fV  read2=%.4fV ";
inline constexpr const char* kDiagGalvCaption = "Galvanostat";

// The "Hardware Test" panel.
inline constexpr const char* kPanelCaption = "Hardware Test";
inline constexpr const char* kCaptionInfo = "Info";
inline constexpr const char* kReadVolts = "%.5fV";
// Prints an unsigned int as capital hex digits without leading zeros: 0x0A3F becomes A3FH.
inline constexpr const char* kReadRaw = "%XH";
// Takes two ints, the passes first and then the number of the failing test. Four passes followed
// by a failure are given as 4 and 5.
inline constexpr const char* kRepeatFailed = "Hardware test %d times successful, the number %d test failed.";
inline constexpr const char* kRepeatOk = "Hardware test %d times successful.";
inline constexpr const char* kCh2Question =
    "2nd channel sensitivity and gain test. Please connect a 1K ohm resistor dummy cell.\nDo you want to proceed?";
inline constexpr const char* kCh2Ok = "Channel 2 sens and gain test successful.";
inline constexpr const char* kCh2Caption = "CH 2 Test";
// Takes the model as a double, the serial number as a string and then eight ints. Passing the
// model as an int would be undefined behaviour, since %.0f reads a double. The %2.2d fields are
// padded to two digits, so 3 prints as 03.
inline constexpr const char* kIdentityBox =
    "Model No.: %.0f \nSerial No.: %s\nHardware Version: %d\nFirmware Version: %2.2d.%2.2d\n"
    "Revised Date: %2.2d/%2.2d/%2.2d\nCheck Code:  %d  %d";
inline constexpr const char* kPortChanged = "Serial port change successful.";

// The hardware-test object's error codes.
// clang-format off
struct ErrorText { int code; const char* text; };
// The codes jump from 5 to 39, so they are matched by value; the position in the table has no
// meaning.
inline constexpr ErrorText kErrors[] = {
    {1,  "Link failed."},
    {2,  "Not a valid model."},
    {3,  "Turn off and disconnect Amp Booster before hardware test."},
    {4,  "Turn off and disconnect L/L Interface adapter before hardware test."},
    {5,  "not a proper instrument model."},
    {39, "Closed loop controller does not exist."},
};
// clang-format on

// The Control and Setup dialogs: captions and boxes.
inline constexpr const char* kCaptionWarning = "Warning";
// Filter Selection: the frame of the three choices, each with the cut-off in use beside it.
inline constexpr const char* kFilterGroup = "Filters";
inline constexpr const char* kLinkFailed = "Link Failed.";
// iR compensation: the errors of its Test and its current-interruption rule.
// clang-format off
inline constexpr ErrorText kIrErrors[] = {
    {1, "Link failed."},
    {2, "Scan rate should be <= 0.04V/s for Current Iterruption iR Compensation."},
    {3, "Sample interval should be >= 0.02s for Current Iterruption iR Compensation."},
    {4, "Current Iterruption iR Compensation is not available for the given technique or parameters."},
    {5, "Current Iterruption iR Compensation does not work for 2 channel measurements."},
};
// clang-format on
inline constexpr const char* kIrTestFailed = "iR test failed: no usable current response.";
inline constexpr const char* kIrLevelLimited = "Maximum compensation is limited due to Ru > Rf";
// The ramp's check at the run's current range: the step's current runs past the converter's
// end, so no level (or none above the one reached) can be judged. With the range's
// sensitivity, the step's current at the level tried, the level kept and the sensitivity
// that would hold that current.
inline constexpr const char* kIrRangeTooSensitive =
    "The test step's current (about %.2g A at %.0f %% compensation) is beyond the run's current "
    "range of %.0e A/V, so no higher level could be checked: the compensation stops at %.1f %%.\n\n"
    "For more, run with a sensitivity of %.0e A/V or larger (or test with a smaller step), and "
    "test again.";
// Takes four numbers: the current, the level tried, the range and the level kept.
// kIrRangeTooSensitive needs a fifth, so the two can't share an argument list blindly. A doubled
// percent sign prints one.
inline constexpr const char* kIrNoRangeHoldsStep =
    "The test step's current (about %.2g A at %.0f %% compensation) is beyond the run's current "
    "range of %.0e A/V, so no higher level could be checked: the compensation stops at %.1f %%.\n\n"
    "No current range holds it: test with a smaller step.";
// Takes a double followed by four ints, and ends its own line with a newline.
inline constexpr const char* kIrGainDebug =
    "runsens=%.0e  uiSens=%d, uiGain0=%d, uiGain1=%d, uiGain2=%d \n";
inline constexpr const char* kIrCiRuleCv = "Works for CV when v <=0.04V/s";
inline constexpr const char* kIrCiRuleCa = "or CA and i-t when si >=0.025s";
// Step functions.
// clang-format off
inline constexpr ErrorText kStepErrors[] = {
    {1, "Potential window should be less than 6.552 V."},
    {2, "Potential window should be less than 13.1 V."},
    {3, "Current 1 should be less than 2A."},
    {4, "Current 2 should be less than 2A."},
};
// clang-format on
// Multiplexer.
inline constexpr const char* kNoMultiplexer = "No multiplexer found.";
// A bar separates the description from its pattern and the double bar closes the list, the form
// MFC file dialogs expect.
inline constexpr const char* kDataFileFilter = "Data Files (*.bin) |*.bin||";
// System Setup.
inline constexpr const char* kFastLink =
    "When fast communication is selected, please use USB 3.x port (the USB socket with blue "
    "color). Please connect to PC directly and do not use USB splitter or adapter. Otherwise "
    "data reading may be wrong.";
inline constexpr const char* kNoInstrumentOnPort =
    "Cannot open com port.\n\nMake sure the instrument is connected and powered on.";
inline constexpr const char* kAdcCalibrationQuestion =
    "ADC calibration is not recommended, unless you think you have large offset and gain "
    "errors. \nDo you want to proceed?";

// Setup/Hardware Test's progress window: its controls and the stages it names, in order.
inline constexpr const char* kSelfTestCaption = "Hardware Test";
// The ids of the progress window's stage text and its bar.
inline constexpr int kIdcSelfTestStage = 1001, kIdcSelfTestBar = 1002;
// clang-format off
inline constexpr const char* kSelfTestStages[] = {
    "Setting the instrument at rest...",
    "Reading the instrument's identity...",
    "Measuring the current offsets...",
    "Measuring the potential offset...",
    "Measuring the sensitivities...",
    "Measuring the gain stages...",
    "Testing the galvanostat...",
};
// clang-format on
enum class SelfTestStage { Rest, Identity, CurrentOffsets, PotentialOffset, Sensitivities, GainStages, Galvanostat };
// Taken from the text array, so it follows when a stage is added; at present it is 7. The
// SelfTestStage values aren't tied to it by the compiler: a new stage has to go in the same place
// in both lists, or the later stages would show the wrong text.
inline constexpr int kSelfTestStageCount = int(std::size(kSelfTestStages));

// The text of an error code in one of the tables above.
template <size_t N>
constexpr const char* ErrorTextOf(const ErrorText (&table)[N], int code) {
    // Searches from the front, so the first of two equal codes would win. The array's size comes
    // from the template argument, and the tables need no end marker.
    for (const ErrorText& e : table)
        if (e.code == code) return e.text;
    // An unknown code gives an empty text and not a null pointer, so the result can be passed on
    // as a string.
    return "";
}
}  // namespace ControlText
