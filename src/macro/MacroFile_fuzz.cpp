// Fuzz target: a macro file read as ".mcr" or ".txt" (the first byte chooses), then every
// line split the way the checker and the runner split it. (The per-line check is left out: its
// folder rule probes real folders with files.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "macro/Macro.h"
#include "macro/MacroSplit.h"
#include "platform/FuzzFile.h"
#include "platform/ScriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static ScriptedUi ui;
    ui.boxes.clear();
    CMacro macro;
    const char* ext = data[0] & 1 ? "mcr" : "txt";
    macro.ReadMacroFile(FuzzInputFile(data + 1, size - 1), ext, 0);
    const std::string& text = macro.m_strText;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const MacroStatement st = SplitMacroStatement(std::string_view(text).substr(start, end - start));
        const std::string filtered = FilterMacroArgument(st.argument);
        TruncateMacroValue(MacroLineValue(filtered));
        FilterMacroArgument(st.argument, true);
        start = end + 1;
    }
    return 0;
}
