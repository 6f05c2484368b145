#pragma once
#include <string>

// Why the last print job that failed could not be done, as the print host found it: a
// sentence the command that printed adds to its own message. The host sets it when a job
// fails and clears it when one starts; empty when nothing tells why.
inline std::string& LastPrintFailure() {
    static std::string why;
    return why;
}
