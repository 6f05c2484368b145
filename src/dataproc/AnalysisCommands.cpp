// The Analysis menu: command registration.
#include "app/AppIds.h"
#include "app/EcDoc.h"
#include "dataproc/DataProcCommands.h"

void AddAnalysisCommands(CEcDoc& doc) {
    using namespace AppIds;
    auto on = [&doc](int id, auto handler) {
        if (CommandEntry* e = doc.Commands().Find(id))
            e->handler = [&doc, handler] { doc.Call(handler); };
    };
    on(ID_ANALYSIS_CALIBRATIONCURVE, &CEcDoc::OnAnalysisCalibrationcurve);
    on(ID_ANALYSIS_STANDARDADDITION, &CEcDoc::OnAnalysisStandardaddition);
    on(ID_ANALYSIS_DATAFILEREPORT, &CEcDoc::OnAnalysisDatafilereport);
    on(ID_ANALYSIS_TIMEDEPENDENCE, &CEcDoc::OnAnalysisTimedependence);
    on(ID_ANALYSIS_SPECIALANALYSIS, &CEcDoc::OnAnalysisSpecialanalysis);
}
