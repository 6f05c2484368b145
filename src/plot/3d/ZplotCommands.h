#pragma once

class CEcDoc;

// The registrar of the Graphics menu's 3-D plot test command.
void AddZplotCommands(CEcDoc& doc);
