// The Simulation menu's CV commands.
#include "app/AppIds.h"
#include "app/EcDoc.h"

void CEcDoc::AddSimCommands() {
    using namespace AppIds;
    if (CommandEntry* e = m_commands.Find(ID_SIM_CVFITTING))
        e->update = [this](CommandState& s) { OnUpdateSimCvfitting(s, *this, *this); };
    auto on = [this](int id, auto handler) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { Call(handler); };
    };
    on(ID_SIM_MECHANISM, &CEcDoc::OnSimMechanism);
    on(ID_SIM_CVSIMULATE, &CEcDoc::OnSimCvsimulate);
    on(ID_SIM_CVFITTING, &CEcDoc::OnSimCvfitting);
}
