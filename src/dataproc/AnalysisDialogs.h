#pragma once
#include <string>

#include "dataproc/AnalysisFile.h"
#include "platform/Dialog.h"

// The fields of a calibration or standard-addition file, in file order.
struct LineFileFields {
    int type = 0, version = 1;
    int reserved[3] = {};  // the word each reserved group of five holds
    float x[10] = {}, y[10] = {};
    std::string texts[6];  // X title, X unit, Y title, Y unit, header, note
};
// The numbers a ".cal" or ".sa" file may hold: the dialog's float fields take any number,
// never NaN or infinity.
bool LineFieldsInRange(const LineFileFields& f);

// What the calibration and standard-addition dialogs share: the ten point pairs, the
// axis texts, the settings file with its Save and Read buttons, the Plot flag.
class CLineDialog : public Dialog {
public:
    CLineDialog(int resourceId, const char* caption, int widthDlu, int heightDlu, int fileType);

    // Moves every field of a file through t; a short or corrupt file leaves t not ok().
    static void TransferBlock(AnalysisTransfer& t, LineFileFields& f);

    void OnCommand(int id) override;
    void OnRead();
    void OnSave();

    std::string m_strHeader, m_strNote, m_strXTitle, m_strXUnit, m_strYTitle, m_strYUnit;
    int m_bPlot = 0;
    int m_iFileType;
    int m_iVersion = 1;
    int m_nPoints = 0;
    std::string m_strInitialDir;
    int m_nReserved[3] = {};
    float m_fX[10] = {}, m_fY[10] = {};

protected:
    virtual void ShowDialogError(int code) = 0;
    virtual const char* Extension() const = 0;  // "cal" or "sa"
    virtual const char* Filter() const = 0;
    virtual bool CollectPoints() = 0;
    virtual void OnCalculate() = 0;
    virtual void OnPlot() = 0;
    virtual void TakePairs() = 0;  // the read pairs into the dialog's fields
    void AddAxisTexts(int firstOrder);
    void AddButtons();
    // Framework rule for the texts that are limited to 255 characters.
    bool TextWithinLimit(int id, const std::string& text);
};

class CCalib : public CLineDialog {
public:
    CCalib();
    int DoDataExchange(bool save) override;
    bool CollectPoints() override;
    void ComputeLine();
    static std::string FormatValue(float value);

    float m_fConc[6] = {}, m_fHeight[6] = {};
    float m_fCorrelation = 0, m_fUnknownConc = 0, m_fIntercept = 0, m_fUnknownHeight = 0,
          m_fSlope = 0;

protected:
    void ShowDialogError(int code) override;
    const char* Extension() const override { return "cal"; }
    const char* Filter() const override;
    void OnCalculate() override;
    void OnPlot() override;
    void TakePairs() override;
};

class CStdadd : public CLineDialog {
public:
    CStdadd();
    bool CollectPoints() override;
    // The line held through the unknown; false (after message 5) when the slope is not
    // greater than 0.
    bool ComputeLine();
    static std::string FormatValue(float value) { return CCalib::FormatValue(value); }
    // Collect, the unknown-height and point-count checks, the line; false after a message.
    bool CollectAndCompute();

    float m_fConc[4] = {}, m_fHeight[4] = {};
    float m_fCorrelation = 0, m_fUnknownConc = 0, m_fUnknownHeight = 0, m_fSlope = 0;

protected:
    void ShowDialogError(int code) override;
    const char* Extension() const override { return "sa"; }
    const char* Filter() const override;
    void OnCalculate() override;
    void OnPlot() override;
    void TakePairs() override;
};
