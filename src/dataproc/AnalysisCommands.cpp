// The Analysis menu: command registration.
#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/EcDoc.h"
#include "dataproc/DataProcCommands.h"

// Binds five Analysis menu ids to the CEcDoc handlers that carry them out. Each line pairs one id
// with one member function, so a further command needs both.
void AddAnalysisCommands(CEcDoc& doc) {
    using namespace AppIds;
    Bind(doc, ID_ANALYSIS_CALIBRATIONCURVE, &CEcDoc::OnAnalysisCalibrationcurve);
    Bind(doc, ID_ANALYSIS_STANDARDADDITION, &CEcDoc::OnAnalysisStandardaddition);
    Bind(doc, ID_ANALYSIS_DATAFILEREPORT, &CEcDoc::OnAnalysisDatafilereport);
    Bind(doc, ID_ANALYSIS_TIMEDEPENDENCE, &CEcDoc::OnAnalysisTimedependence);
    Bind(doc, ID_ANALYSIS_SPECIALANALYSIS, &CEcDoc::OnAnalysisSpecialanalysis);
}
