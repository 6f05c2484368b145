#include "macro/Macro.h"

#include "platform/Profile.h"

namespace {
constexpr const char* kSection = "CMacro";
constexpr const char* kRunOnOk = "RunOnOK";
}  // namespace

int CMacro::s_bRunOnOk = 0;
int g_bMacroRunning = 0;

void CMacro::LoadRunOnOkSetting() {
    s_bRunOnOk = Profile::GetProfileInt(kSection, kRunOnOk, 0);
}

void CMacro::SaveRunOnOkSetting() {
    Profile::WriteProfileInt(kSection, kRunOnOk, s_bRunOnOk);
}
