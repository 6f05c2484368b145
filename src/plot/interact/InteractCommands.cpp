// The Graphics commands of the plot interaction layer.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "plot/interact/ContextMenu.h"

void CEcDoc::AddInteractCommands() {
    using namespace AppIds;
    auto on = [this](int id, void (CEcDoc::*handler)()) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { (this->*handler)(); };
    };
    on(ID_GRAPHICS_PEAKDEFINITION, &CEcDoc::OnGraphicsPeakdefinition);
    on(ID_GRAPHICS_GRAPHOPTIONS, &CEcDoc::OnGraphicsGraphoptions);
    on(ID_GRAPHICS_COLORANDLEGEND, &CEcDoc::OnGraphicsColorandlegend);
    on(ID_GRAPHICS_FONT, &CEcDoc::OnGraphicsFont);
    ContextMenu::AddViewCommands(*this, m_commands);
}
