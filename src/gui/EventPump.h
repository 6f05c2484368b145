#pragma once
#include "platform/HeldDuty.h"

// The program's answer to PumpMessages(): no painter stays active while events run, the images
// of passes still drawing are shown, then the queued calls and the user's input are processed.
// A circuit fit asks for it before every trial and a CV fit before every simulation, hundreds or
// thousands of times a second, and processing events each time would take most of the fit's
// time: while one runs, events are processed only
// when kFitPumpIntervalMs have passed since they last were, often enough for Fitting Stop and
// repaints to answer at once to the eye.
constexpr int kFitPumpIntervalMs = 40;
void PumpProgramEvents();

// Shows what is waiting to be drawn (exposes, repaints, the flush to the display) while the
// caller goes on working, the user's input staying queued for the next full pass: a window
// of code that keeps working is drawn without a click reaching a command half way through.
void ProcessEventsButInput();

class QObject;
// Serves the held duty (platform/HeldDuty.h) every kHeldDutyIntervalMs while there is one, from
// whatever event loop runs: the program's, a modal box's or an open menu's. The timer belongs
// to `owner`.
void StartHeldDutyTimer(QObject* owner);
