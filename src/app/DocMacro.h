#pragma once
#include "app/MacroState.h"

class CEcDoc;

// The document's macro runner state (the document holds one).
MacroState& MacroOf(CEcDoc& doc);
