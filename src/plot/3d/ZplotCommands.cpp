// The Graphics menu's 3-D plot test command.
#include "app/AppIds.h"
#include "app/EcDoc.h"

void CEcDoc::AddZplotCommands() {
    if (CommandEntry* e = m_commands.Find(AppIds::ID_GRAPHICS_TESTVTK)) {
        e->update = [this](CommandState& s) { OnUpdateGraphicsTestvtk(s); };
        e->handler = [this] { OnGraphicsTestvtk(); };
    }
}
