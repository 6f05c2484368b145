// One macro line: the frame every keyword runs in.
#include "app/EcDoc.h"
#include "macro/MacroKeywords.h"
#include "macro/MacroSplit.h"

void CEcDoc::SplitMacroLine() {
    MacroStatement st = SplitMacroStatement(m_strMacroLine);
    m_macro.keyword = std::move(st.keyword);
    m_macro.argument = std::move(st.argument);
}

int CEcDoc::ExecuteMacroLine() {
    for (int slot = 0; slot < kMacroLoopSlots; ++slot) {
        m_macro.loopStart[slot] = 0;
        m_macro.loopRepeat[slot] = 0;
    }
    SplitMacroLine();
    const MacroKeyword* row = FindMacroKeyword(m_macro.keyword);
    if (!row || !row->action) return 1;
    const std::string filtered = FilterMacroArgument(m_macro.argument);
    const MacroLine line{m_macro.keyword, row->arg == MacroArg::Raw ? m_macro.argument : filtered,
                         MacroLineValue(filtered)};
    return row->action(*this, line, row->param);
}
