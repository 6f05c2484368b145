#pragma once
#include <cstdint>
#include <string>

#include "cvsim/SmallMatrix.h"
#include "platform/Dialog.h"

class BinaryReader;
class BinaryWriter;
struct CvKernelInputs;

// The Digital Simulation dialog: the mechanism editor with its parameter buttons and the
// ".sim" file commands. It is also the container of the simulator's parameters, of the
// mechanism parser and of the thermodynamics, which the Sim commands and the fit run on a
// hidden instance.
class CSimDlg : public Dialog {
public:
    CSimDlg();

    // Check boxes and edits.
    int m_bDimensionless = 0;
    int m_bInitEquilibrium = 0;
    int m_bShowProfile = 0;
    std::string m_mechanism;
    float m_concRange = 0;
    float m_distRange = 0;
    int m_delayLoop = 0;  // us

    int m_bReading = 0;  // direction of ReadWrite: 1 read, 0 write
    int m_technique = 0;
    int m_sensIndex = 10;
    int m_system = 0;          // 0 "Diffusive", 1 "Surface"
    int m_mechanismIndex = 1;  // entry of the mechanism list

    // Parser (species 1..9, reactions 1..13; entry 0 unused).
    int m_line = 1, m_nSpecies = 2, m_nReactions = 1, m_nElectronTransfers = 1;
    int m_reaction[14][5] = {};
    int m_chemReaction[14][5] = {};
    int m_nDetermined = 0;
    int m_determined[14] = {};

    // Experiment.
    float m_initE = 0.1f, m_highE = 0.1f, m_lowE = -0.1f;
    float m_segments = 2, m_sweepSegments = 2;
    float m_polarity = 0;  // 0 "Negative", 1 "Positive"
    float m_scanRate = 0.1f;
    float m_quietTime = 2;
    float m_sensitivity = 1e-6f;
    float m_sampleInterval = 0.001f;
    float m_temperature = 25;
    float m_area = 1;
    float m_resistance = 0;
    float m_capacitance = 0;
    float m_kfKo[14] = {}, m_kbEo[14] = {}, m_alpha[14] = {};
    float m_conc[10] = {}, m_diffCoef[10] = {};
    float m_eqConc[10] = {};

    // Thermodynamics.
    double m_K[14] = {};
    double m_c[10] = {};
    double m_tempK = 0, m_totalConc = 0, m_tolerance = 1e-8;

    int16_t m_speciesLetter[11] = {};
    int16_t m_reactionText[112] = {};  // 14 slots of 8; line k in slot k
    // The kind of line each reaction's three values were entered for (1 electron transfer,
    // 2 chemical step, 0 not known). A parse that gives reaction j the other kind puts its
    // values back to their defaults: a rate constant never becomes a potential.
    int m_valueKind[14] = {};
    std::string m_mechanismWork = "A + e = B\r\n";
    int m_bSimulateChosen = 0;  // closed by "Simulate": the simulation follows the OK
    std::string m_simFolder;
    std::string m_lineText;

    // Mechanism language.
    int ParseMechanism();
    int ParseLine();
    // The line texts (m_reactionText) give the per-reaction values their meaning.
    void TakeValueKinds();
    // The same from a mechanism text, as the parser would split it into lines.
    void TakeValueKinds(const std::string& text);
    void BuildReactions();
    int ReportError(int code);

    // Thermodynamics and equilibrium.
    void ComputeThermodynamics();
    int CheckKinetics();
    int ComputeEquilibrium();
    int SolveEquilibrium();
    int UpdateEquilibrium();
    void InvertMatrix(int n, const SmallMatrix& a, SmallMatrix& inverse) const;
    void GaussJordan(int n, SmallMatrix& a) const;

    // Simulation file. ReadWrite walks the file's fields in their order, reading them from
    // `reader` into the members when m_bReading is 1, else writing them to `writer`; the text
    // field is m_fileText (Windows-1252 bytes). 0 when the reader ran short.
    int ReadWrite(BinaryReader* reader, BinaryWriter* writer);
    void OnOpen();
    void OnSave();
    // Reads a ".sim" file into the members; 0 (members unchanged) when it is not one.
    int ReadSimFile(const std::string& path);
    // The name of the first value a ".sim" file may not hold (out of range, not a number), or
    // nullptr when every value is one the dialogs could have given.
    const char* OutOfRangeValue() const;
    // Writes the members and `text` as a ".sim" file; 1 on success.
    int WriteSimFile(const std::string& path, const std::string& text);

    // Buttons.
    void OnConc();
    void OnKinetics();
    void OnEquilibrium();
    void OnSimulate();
    void OnExpParam();
    void OnVariables();

    // The kernel's inputs from the members (the starting concentrations are m_eqConc when
    // m_bInitEquilibrium is set), after a successful ParseMechanism.
    void FillKernelInputs(CvKernelInputs& in) const;

    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;
    void OnEditChange(int id) override;

private:
    int TakeMechanismText();  // edit box -> m_mechanismWork, then ParseMechanism
    void PutMechanismText(const std::string& text);
    void RefreshFromMembers();
    int SpeciesIndex(int16_t letter) const;
    double EquilibriumConstant(int k) const;
    int TakeConcentrations();
    int SolveMassAction();
    std::string m_extraLetters;  // letters counted beyond the nine the table holds
    std::string m_fileText;      // the text field of a ".sim" file, as stored
};
