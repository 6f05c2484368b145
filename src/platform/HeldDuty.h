#pragma once
#include <functional>

// Work that falls due while a modal box or an open menu may hold the loop that would otherwise
// do it: a run's stop at its planned end, which the instrument must get whatever the window
// shows. The front end serves it from a timer, which fires inside any box's or menu's own event
// loop as well as the program's. One duty at a time: a new one replaces the last.
void SetHeldDuty(std::function<void()> duty);
void ClearHeldDuty();
// Does the duty's work if it has any to do now; a duty served from inside itself is not run
// again. Called by the front end's timer, every kHeldDutyIntervalMs while there is a duty.
constexpr int kHeldDutyIntervalMs = 20;
void ServeHeldDuty();
// Told whenever a duty is set (true) or cleared (false): the front end's timer runs only while
// there is a duty, so an idle program is not woken for nothing.
void WatchHeldDuty(std::function<void(bool)> watcher);
