/*
 * Ends the process, or passes the status to the hook and returns.
 */
#include "platform/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace {
ProcessExitHook& Hook() {
    static ProcessExitHook hook;
    return hook;
}
}  // namespace

void SetProcessExitHook(ProcessExitHook hook) {
    Hook() = std::move(hook);
}

void EndProcessNow(int status) {
    if (Hook()) {
        Hook()(status);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _Exit does not promise to flush, hence the calls above.
    std::_Exit(status);
}
