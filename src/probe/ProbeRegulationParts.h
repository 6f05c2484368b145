#pragma once
#include <functional>

class CEcRun;
class DrawContext;

// Steps the constant-current probe runs share: they regulate the tip height from the PC, one
// exchange per height step inside the instrument's regulation mode.

// Seconds of `cycles` mains cycles (1 or 3) at the run's line frequency: readings average
// over whole cycles so that mains pick-up cancels.
float MainsCycles(const CEcRun& r, int cycles);

// Two successive readings agree within 0.01 % of the earlier one (two zero readings agree).
inline bool ReadingsAgree(float now, float before)
{
    const float d = now - before;
    return (d < 0 ? -d : d) <= 1e-4f * (before < 0 ? -before : before);
}

// Readings averaged over `seconds` until two in a row agree (the first against `previous`);
// each is shown by `show` (when given), then, with `poll`, messages are pumped and Stop is
// tested. `i` keeps the last reading's magnitude. False when a read failed or Stop ended it.
bool ReadUntilSteady(CEcRun& r, float seconds, float previous, float& i,
                     const std::function<void(float)>& show = {}, bool poll = true);

// The stepper speed and its two words, filled as a stepper move fills them.
void SetStepperSpeedWords(CEcRun& r, float umPerSecond);

// The Z piezo's new target inside the regulation mode: byte 2, then the closed-loop sensor
// code with the settle word for `settleSeconds`, or the open-loop drive code.
void SendZPiezoTarget(CEcRun& r, float settleSeconds);

// The stepper gives the piezo room along X and Y: where the raster would run the piezo past
// the end of its travel, the stepper moves the stage on by the shortfall and the piezo moves
// back by as much, so the tip stays where it is.
void MakePiezoRoom(CEcRun& r, float dx, float dy);

// The same for a scan curve along `axis` (0 X, 1 Y, 2 Z), made at once (not prepared for a
// line) at up to 200 µm/s; nothing where the piezo has room for the travel.
void MakePiezoRoom(CEcRun& r, int axis, float travel);

// Room for a piezo raster made before the run: the stepper moves at once (not prepared for a
// line) at up to 200 µm/s, then MakePiezoRoom.
void MakePiezoRoomNow(CEcRun& r, float dx, float dy);

// One increment of a stepper approach inside the regulation mode: the increment (never 0,
// which would stall the approach) is sent and counted into the stage's Z, then the reading
// sum is read. False when the reading failed.
bool StepperApproachStep(CEcRun& r, DrawContext& dc, float& dz, float& sum);

// The Z stepper's next increment stays inside its travel; at either end the regulation mode
// ends (byte 27) with error 34.
bool StepperZWithinTravel(CEcRun& r, float dz);

// The timer words of the probe pulses (first and second pulse, then the delay) and the two
// pulse potentials against the probe's, sent before each reading.
void SetProbePulseTables(CEcRun& r);

// A clear page and the live image's layout for an nx by ny raster over dx by dy µm in cells of
// `step`, no line done yet; the caller sets the value range and draws the frame.
void StartRasterImage(CEcRun& r, DrawContext& dc, int nx, int ny, float dx, float dy, float step);

// Whether a raster of dx by dy µm runs on the piezo (1) or on the stepper (0). The user's
// choice of the stepper (mode 1) holds; a raster past the piezo's travel goes to the stepper,
// silently in the automatic mode 0 and with a warning where the piezo was chosen. With
// `stepperOnly` (a model without XY piezo) the stepper is chosen and recorded as the mode.
int ChooseRasterPositioner(CEcRun& r, float dx, float dy, bool stepperOnly);

// The closed-loop piezo controller answers (error 50 when not) and holds all three axes'
// calibrations; false ends the run.
bool PiezoControllerReady(CEcRun& r);

// The stepper's travel holds a raster of dx by dy µm from where the stage stands (error 34
// when not).
bool StepperCoversRaster(CEcRun& r, float dx, float dy);
