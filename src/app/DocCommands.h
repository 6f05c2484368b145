#pragma once

#include "platform/Commands.h"

class CEcDoc;

// The document's command table (ids and menu paths from app/AppIds.h): each folder fills its
// commands' handlers and rules.
struct DocCommands {
    CommandTable& Commands() { return m_commands; }
    const CommandTable& Commands() const { return m_commands; }

protected:
    CommandTable m_commands;
};

DocCommands& CommandsOf(CEcDoc& doc);
const DocCommands& CommandsOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocCommands& part);
const CEcDoc& DocOf(const DocCommands& part);
