// Fuzz target: a motor macro file read as ".mcr" or ".txt" (the first byte chooses) into the
// editor, then checked as Run Macro checks it. A text the reader takes holds no zero byte
// and no carriage return that does not end its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FuzzFile.h"
#include "platform/ScriptedUi.h"
#include "positioners/Motmacro.h"
#include "positioners/MotorMacro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ScriptedUi ui;
    ui.boxes.clear();
    CMotmacro dlg;
    const std::string ext = data[0] & 1 ? "mcr" : "txt";
    if (!dlg.ReadMacroFile(FuzzInputFile(data + 1, size - 1), ext)) {
        if (ui.boxes.size() != 1) std::abort();  // a refusal is said once
        return 0;
    }
    const std::string& text = dlg.m_strText;
    if (text.size() > 4 * size_t(CMotmacro::kMaxText)) std::abort();
    if (text.find('\0') != std::string::npos) std::abort();
    if (motormacro::LoneCarriageReturn(text) != std::string::npos) std::abort();
    const motormacro::CheckResult r = motormacro::Check(text);
    if (r.code != 0 && r.code != 1 && r.code != 3 && r.code != 28) std::abort();
    if (r.code) motormacro::ErrorText(r);
    return 0;
}
