// Members of the document that other subsystems own. Each block stands in until its owner
// lands; the owner deletes the block in the commit that adds the real definition.
#include <memory>

#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "platform/Locations.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

// ---- results: result derivation ----------------------------------------------------------
void CEcDoc::ClampScanRate() {
    if (m_setup.TechniqueId != TechniqueId::Cv && m_setup.TechniqueId != TechniqueId::Lsv) return;
    float& rate = NextRunParams(SetupWriter::SetupDialog).ScanRate;
    if (rate < 1e-6f) rate = 1e-6f;
    if (rate > 10000.0f) rate = 10000.0f;
}
