#pragma once
#include <string>
#include <vector>

// The program's command line. A parameter starting with "-" is a flag; one starting with "/"
// is a flag only when "runmacro:" follows (otherwise it is an absolute path). The first
// parameter that is not a flag names a file to open. Of the flags only "runmacro:<file>"
// (exact case) means something; every other flag is ignored.
class CCommandLineInfoQEL {
public:
    enum ShellCommand { FileNew, FileOpen };

    // Splits each argument into flag or file name, then calls ParseParam.
    void ParseCommandLine(const std::vector<std::string>& args);
    // param is given without its leading "-" or "/" when isFlag.
    void ParseParam(const std::string& param, bool isFlag, bool isLast);

    int m_bRunMacro = 0;
    std::string m_strMacroFile;
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};
