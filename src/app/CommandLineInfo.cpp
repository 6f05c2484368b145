/*
 * Turns program arguments into a macro request or a file to open; ParseCommandLine strips the flag
 * mark and ParseParam records the outcome in members that parsing never resets.
 */
#include "app/CommandLineInfo.h"

namespace {
constexpr const char kRunMacro[] = "runmacro:";
constexpr size_t kRunMacroLen = sizeof(kRunMacro) - 1;
}  // namespace

void CCommandLineInfoQEL::ParseCommandLine(const std::vector<std::string>& args) {
    // Starts at index 0, so a program path left in args would be taken as the file to open.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool last = i + 1 == args.size();
        // "/" starts every absolute path here, so it only marks the one flag we know.
        if (!a.empty() && a[0] == '-')
            ParseParam(a.substr(1), true, last);
        else if (a.size() > 1 && a[0] == '/' && a.compare(1, kRunMacroLen, kRunMacro) == 0)
            ParseParam(a.substr(1), true, last);
        else
            ParseParam(a, false, last);
    }
}

void CCommandLineInfoQEL::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    (void)isLast;
    if (isFlag) {
        // compare stops at the end of a shorter text, so "runmacro" without the colon simply
        // differs; "runmacro:" alone sets the switch with an empty file name.
        if (param.compare(0, kRunMacroLen, kRunMacro) == 0) {
            m_strMacroFile = param.substr(kRunMacroLen);
            m_bRunMacro = 1;
        }
        return;  // other flags are not ours
    }
    if (m_strFileName.empty() && !param.empty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}
