#pragma once
#include <functional>

// Ends the process at once with a status: standard output and error are flushed, nothing
// else runs (no static destructors, no shut-down steps of the program). Tests install a
// hook that records the call instead; the hook must return.
using ProcessExitHook = std::function<void(int status)>;
void SetProcessExitHook(ProcessExitHook hook);  // empty restores the real exit
void EndProcessNow(int status);
