// The Graphics menu's 3-D plot test command.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "plot/3d/ZplotCommands.h"

void AddZplotCommands(CEcDoc& doc) {
    if (CommandEntry* e = doc.Commands().Find(AppIds::ID_GRAPHICS_TESTVTK)) {
        e->update = [&doc](CommandState& s) { doc.OnUpdateGraphicsTestvtk(s); };
        e->handler = [&doc] { doc.OnGraphicsTestvtk(); };
    }
}
