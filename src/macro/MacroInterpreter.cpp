// One macro line: the frame every keyword runs in.
#include "app/EcDoc.h"
#include "macro/MacroCommands.h"
#include "macro/MacroKeywords.h"
#include "macro/MacroSplit.h"

void SplitMacroLine(CEcDoc& doc) {
    MacroStatement st = SplitMacroStatement(doc.m_strMacroLine);
    doc.m_macro.keyword = std::move(st.keyword);
    doc.m_macro.argument = std::move(st.argument);
}

int ExecuteMacroLine(CEcDoc& doc) {
    // These marks belong to one line: they are cleared in all slots before MacroFor or MacroNext
    // can set them again.
    for (int slot = 0; slot < kMacroLoopSlots; ++slot) {
        doc.m_macro.loopStart[slot] = 0;
        doc.m_macro.loopRepeat[slot] = 0;
    }
    SplitMacroLine(doc);
    const MacroKeyword* row = FindMacroKeyword(doc.m_macro.keyword);
    // An unknown keyword, or a row without an action, returns 1, as an action does when it
    // succeeds.
    if (!row || !row->action) return 1;
    // The line's value comes from the filtered text even for a Raw row, whose action gets the
    // argument as written.
    const std::string filtered = FilterMacroArgument(doc.m_macro.argument);
    const MacroLine line{doc.m_macro.keyword,
                         row->arg == MacroArg::Raw ? doc.m_macro.argument : filtered,
                         MacroLineValue(filtered)};
    return row->action(doc, line, row->param);
}
