#pragma once
#include <cstdint>
#include <string>

class CEcDoc;
class CommandState;
class CvKernel;
class DrawContext;
struct DocDataSet;
struct DocEngines;
struct DocFileNames;
struct DocPlotState;
struct DocRunSettings;
struct DocRunState;
struct DocViews;

// The CV simulation's settings (the configuration file keeps them) and the values of its last
// preparation and live display.
struct DocCvSimSettings {
    // The Simulation menu's commands over these settings and the parts they use (cvsim/).
    void EditCvSimulation(DrawContext& dc, const DocRunState& run, DocDataSet& set);
    void OnSimMechanism(const DocDataSet& set, DocPlotState& plot, DocViews& views);
    void RunCvSimulation(DrawContext& dc, DocDataSet& set, DocPlotState& plot, DocRunState& run,
                         const DocRunSettings& runSettings, DocFileNames& names,
                         DocViews& views);
    // A finished simulation becomes the data set "Sim Unsaved".
    void LandSimulationResult(const CvKernel& engine, DocDataSet& set, DocPlotState& plot,
                              DocRunState& run, const DocRunSettings& runSettings,
                              DocFileNames& names);
    void RunCvFitting(DrawContext& dc, DocDataSet& set, DocPlotState& plot, DocEngines& engines,
                      DocRunState& run, DocViews& views);
    void OnUpdateSimCvfitting(CommandState& s, const DocDataSet& set, const DocRunState& run);
    // The stored fit values (m_fitResult, m_fitKfKo ...) become what the plot and its result
    // panel draw (m_bCvFitResult, m_fCvFitError, m_cvFitResults).
    void PublishCvFitResults(DocPlotState& plot, const DocDataSet& set, DocEngines& engines);

    std::string m_strMechanism;  // the mechanism's text
    int m_bSimShowProfile = 1, m_bSimEquilibrium = 0, m_bSimDimensionless = 0;
    int m_nCvSimMode = 1, m_nSimSystem = 0, m_nSimMechCount1 = 2, m_nSimMechCount2 = 1;
    float m_fSimTemperature = 25.0f, m_fSimResistance = 0.0f, m_fSimCapacitance = 1.0f;
    float m_fSimTableA[14] = {}, m_fSimTableB[14] = {}, m_fSimTableC[14] = {};
    float m_fSimTableD[10] = {}, m_fSimTableE[10] = {};
    int16_t m_nSimCodes[10] = {};
    int16_t m_nSimMatrix[112] = {};
    struct SimParamSet {
        float temperature = 25.0f, resistance = 0.0f, capacitance = 1.0f;
        float tableA[14] = {}, tableB[14] = {}, tableC[14] = {};
        float tableD[10] = {}, tableE[10] = {};
        int count = 0;
        float limit = 1e38f;
    };
    SimParamSet m_simSet2;
    // CV simulation values the configuration file does not keep: the equilibrium
    // concentrations of the last preparation and the live display's settings (profile ranges
    // as fractions 0..1, the delay after each step in us).
    float m_eqConc[10] = {};
    std::string m_strFittedFile;  // the data file last loaded into the CV fit engine
    float m_concRange = 1.0f, m_distRange = 1.0f;
    float m_delayLoop = 0.0f;
};

DocCvSimSettings& CvSimSettingsOf(CEcDoc& doc);
const DocCvSimSettings& CvSimSettingsOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocCvSimSettings& part);
const CEcDoc& DocOf(const DocCvSimSettings& part);
