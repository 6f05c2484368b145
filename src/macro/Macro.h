#pragma once

// The macro language's settings and run state that the rest of the program touches.
class CMacro {
public:
    // "Run on OK" of the macro dialog, kept as "RunOnOK" in section "CMacro" of the INI.
    static void LoadRunOnOkSetting();
    static void SaveRunOnOkSetting();
    static int s_bRunOnOk;
};

// 1 while a macro executes (the run engine then aborts silently, warnings stay quiet).
extern int g_bMacroRunning;
