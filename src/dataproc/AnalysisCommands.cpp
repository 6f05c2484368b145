// The Analysis menu: command registration.
#include "app/AppIds.h"
#include "app/EcDoc.h"

void CEcDoc::AddAnalysisCommands() {
    using namespace AppIds;
    auto on = [this](int id, auto handler) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { Call(handler); };
    };
    on(ID_ANALYSIS_CALIBRATIONCURVE, &CEcDoc::OnAnalysisCalibrationcurve);
    on(ID_ANALYSIS_STANDARDADDITION, &CEcDoc::OnAnalysisStandardaddition);
    on(ID_ANALYSIS_DATAFILEREPORT, &CEcDoc::OnAnalysisDatafilereport);
    on(ID_ANALYSIS_TIMEDEPENDENCE, &CEcDoc::OnAnalysisTimedependence);
    on(ID_ANALYSIS_SPECIALANALYSIS, &CEcDoc::OnAnalysisSpecialanalysis);
}
