// The View commands of the export layer.
#include "app/AppIds.h"
#include "app/EcDoc.h"

void CEcDoc::AddExportCommands() {
    if (CommandEntry* e = m_commands.Find(AppIds::ID_VIEW_DATALISTING))
        e->handler = [this] { OnViewDatalisting(); };
}
