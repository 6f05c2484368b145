// The Simulation menu's CV commands.
#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/EcDoc.h"
#include "cvsim/CvSimCommands.h"

void AddSimCommands(CEcDoc& doc) {
    using namespace AppIds;
    // The update handler is set only if Find returns an entry; it captures doc by reference, so
    // doc must outlive the command table's handler.
    if (CommandEntry* e = doc.Commands().Find(ID_SIM_CVFITTING))
        e->update = [&doc](CommandState& s) { doc.OnUpdateSimCvfitting(s, doc, doc); };
    Bind(doc, ID_SIM_MECHANISM, &CEcDoc::OnSimMechanism);
    Bind(doc, ID_SIM_CVSIMULATE, OnSimCvsimulate);
    Bind(doc, ID_SIM_CVFITTING, OnSimCvfitting);
}
