// The Simulation menu's CV commands.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "cvsim/CvSimCommands.h"

void AddSimCommands(CEcDoc& doc) {
    using namespace AppIds;
    if (CommandEntry* e = doc.Commands().Find(ID_SIM_CVFITTING))
        e->update = [&doc](CommandState& s) { doc.OnUpdateSimCvfitting(s, doc, doc); };
    auto on = [&doc](int id, auto handler) {
        if (CommandEntry* e = doc.Commands().Find(id))
            e->handler = [&doc, handler] { doc.Call(handler); };
    };
    auto onDoc = [&doc](int id, void (*handler)(CEcDoc&)) {
        if (CommandEntry* e = doc.Commands().Find(id))
            e->handler = [&doc, handler] { handler(doc); };
    };
    on(ID_SIM_MECHANISM, &CEcDoc::OnSimMechanism);
    onDoc(ID_SIM_CVSIMULATE, OnSimCvsimulate);
    onDoc(ID_SIM_CVFITTING, OnSimCvfitting);
}
