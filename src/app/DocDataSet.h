#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DerivationMessages.h"
#include "app/EcParamBlock.h"
#include "app/ParamWriters.h"

// A data array of the document. The document takes its arrays already cleared from the system
// (calloc: large blocks come as fresh pages, made only when first touched, so a start with the
// largest data length does not write hundreds of MiB of zeros). A caller may still put an
// array from new[] in its place: the deleter comes with the pointer, so each array is given
// back the way it was taken. Replace an array by assigning a whole one, never by reset(p).
struct DocArrayDeleter {
    void (*release)(float*, size_t) = [](float* p, size_t) { delete[] p; };
    size_t bytes = 0;  // the array's length where its release needs it (a mapped view)
    DocArrayDeleter() = default;
    DocArrayDeleter(std::default_delete<float[]>) {}
    void operator()(float* p) const { release(p, bytes); }
};
using DocArray = std::unique_ptr<float[], DocArrayDeleter>;
// n cleared floats, or an empty array when the memory is not there.
DocArray AllocateClearedArray(size_t n);
// Points per data array for a data-length setting 0..7; another setting keeps `current`.
int DataLengthForSetting(int setting, int current);
// The impedance zero-correction tables from a data file's point buffer: only technique 14,
// only when the buffer holds the 2N values it is read for; at most 108 entries. Returns 1
// when the tables were filled (storedCount = entries filled).
int FillZeroTables(int techniqueId, int pointCount, const std::vector<float>& points,
                   float* table3, float* table4, int& storedCount);

class CEcDoc;
class DataRecord;
struct DocAnalysis;
struct DocFileNames;
struct DocPlotState;
struct DocRunState;

// The document's data set: both parameter sets and their texts, the six data arrays with their
// capacity, what travels with the data file (annotations, CV fit results, the overflow mark)
// and the file the window stands for. The document is made of it; code that works on the data
// set alone includes this part and reaches it with DataSetOf.
struct DocDataSet {
    DocDataSet() = default;
    // m_setup and m_data refer to this set's own blocks: a copy would read another's.
    DocDataSet(const DocDataSet&) = delete;
    DocDataSet& operator=(const DocDataSet&) = delete;
    // Result derivation (results/) and the data set's commands (datafile/). View/Data
    // Information shows the data set under its data name (not during a run).
    void OnViewDatainformation(const DocRunState& run, const DocFileNames& names);
    void PrepareDisplayData();
    // A further data file loaded for drawing or printing is derived in its own record; the
    // document's sets and arrays are never touched by it.
    void PrepareRecordDisplayData(DataRecord& record);
    void SelectSegmentRange(int firstSegment, int lastSegment);
    void SelectRecordSegmentRange(int firstSegment, int lastSegment);  // the data set in place
    void SelectRecordSegmentRange(DataRecord& record, int firstSegment, int lastSegment);
    void SelectStepSegmentRange(int firstStep, int lastStep);
    void CopySetupToData();
    void CopyDataToSetup();
    // Stamps the setup set with the local time, the instrument model and the versions, as a
    // newly made data set takes them, and forgets the CV fit of the data set it replaces.
    void StampNewDataSet();
    void LoadZeroCorrectionTable();  // datafile/ZeroCorrectionTable.cpp

    int IsModified() const { return m_bModified; }
    void SetModifiedFlag(int modified = 1) { m_bModified = modified; }
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    // The file the window stands for: the one its data were loaded from or saved to, and only
    // while they are still those data. A run, a simulation, a retrieval or a processing step
    // (each moves the data generation) leaves the window without a file, so opening that file
    // again opens it beside this window instead of bringing forward data it no longer holds.
    const std::string& GetPathName() const {
        static const std::string none;
        return m_nPathGeneration == m_nDataGeneration ? m_strPathName : none;
    }
    void SetPathName(const std::string& path) {
        m_strPathName = path;
        m_nPathGeneration = m_nDataGeneration;
    }
    // Capacity of each of the six data arrays, in points.
    int Capacity() const { return m_nCapacity; }

    // The setup set: what the next run uses. Everyone reads it here; it is written only
    // through NextRunParams, by the writer that says who writes, and only where the build lets
    // a file write as that writer (app/ParamWriters.h).
    const EcParamBlock& m_setup = m_setupParams;
    template <SetupWho W>
    EcParamBlock& NextRunParams(SetupWriterToken<W>) {
        static_assert(kWritesSetupAs<W>,
                      "this file may not write the setup set as this writer "
                      "(its places are listed in scripts/param-writers)");
        return m_setupParams;
    }
    // The data set: what describes the data held. Everyone reads it here; it is written only
    // through DataSetParams, as the setup set through NextRunParams.
    const EcParamBlock& m_data = m_dataSetParams;
    template <DataSetWho W>
    EcParamBlock& DataSetParams(DataSetWriterToken<W>) {
        static_assert(kWritesDataSetAs<W>,
                      "this file may not write the data set as this writer "
                      "(its places are listed in scripts/param-writers)");
        return m_dataSetParams;
    }

    // The parameters the stored values were made with: the run's, the simulation's, the
    // retrieved run's or the file's. Every file written from the document holds them (with
    // the stored values' counts, history and display from the setup set: FileParamBlock), so
    // a parameter set for the next run never lands beside data it did not make.
    const EcParamBlock& DataParams() const { return m_dataParams; }
    // Written where the stored values and their parameters become one: the setup set taken as
    // the data set's (a run's end, a simulation, a retrieval, a channel shown) and the data set
    // taken as the setup set's (a file opened, a processing step stored).
    // `whole`: the parameters describe the stored values by themselves (their counts, history
    // and display too), the setup set having been made over for the next run (a technique
    // chosen anew); every other take makes the setup set describe the stored values again.
    void TakeDataParams(const EcParamBlock& params, bool whole = false) {
        m_dataParams = params;
        m_bDataParamsWhole = whole;
    }
    // True while the setup set no longer describes the stored values: files, listings and
    // prints take the data's own parameters alone.
    bool DataParamsWhole() const { return m_bDataParamsWhole; }

    struct Annotation {
        int32_t words[4] = {0, 0, 0, 0};
        std::string text;
    };
    int m_nAnnotationCount = 0;
    Annotation m_annotations[50];

    // Parameter texts: setup strings and their data-set twins.
    std::string m_strTechShortName, m_strTechLongName, m_strHeader, m_strNote;
    std::string m_strGraphCaption1, m_strGraphCaption2, m_strGraphCaption3, m_strGraphCaption4;
    std::string m_strSerialNumber;
    std::string m_strDataTechShortName, m_strDataTechLongName, m_strDataHeader, m_strDataNote;
    std::string m_strDataGraphCaption1, m_strDataGraphCaption2, m_strDataGraphCaption3,
        m_strDataGraphCaption4;
    std::string m_strDataSerialNumber;
    std::string m_strDataGraphCaption5;  // twin of g_strGraphCaption5

    // CV fit results (they travel with the data file).
    int m_fitResult = 0;
    float m_fitError = 1e38f, m_cvFitError = 0;
    float m_fitKfKo[14] = {}, m_fitKbEo[14] = {}, m_fitAlpha[14] = {};
    float m_fitCapacitance = 0;
    // Which data the set holds and what a fit or a simulation left beside them: whatever must
    // know when either changes (the status text of a data set) compares it whole. A result the
    // set gains is added here, beside its fields; a fit's constants come with its error.
    struct Stamp {
        int generation = 0;
        int fitResult = 0, sourceFit = 0, sourceSimulation = 0;
        float fitError = 0, cvFitError = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp CurrentStamp() const;
    // Impedance fit range and 3-D plot choice of the data set.
    int m_iImpFit_Be = 0, m_iImpFit_End = 0, m_iVtkZplotType = 0, m_bVtkProjectionsOnly = 0;

    // Data arrays: m_nCapacity points each. The zero-correction tables hold 108 values. The
    // stored (acquisition) arrays are read through AcqX()/AcqY() and written only through the
    // members below that move the data generation.
    static constexpr int kZeroTableLength = 108;
    int m_nCapacity = 0;
    DocArray m_pDataX, m_pDataY, m_pAuxX, m_pAuxY;
    DocArray m_pZeroTable1, m_pZeroTable2, m_pZeroTable3, m_pZeroTable4;
    const float* AcqX() const { return m_pAcqX.get(); }
    const float* AcqY() const { return m_pAcqY.get(); }

    // Which data the set holds. It moves whenever other values enter the stored arrays or the
    // set is emptied (a run's end, a load, an import, a processing step, a simulation, a fit,
    // a retrieval, a channel shown, a point or a baseline changed with the mouse), and only
    // through the members below, so whatever is known by it (a derivation message shown once,
    // the file the window stands for, the status text of a data set) follows every writer.
    int DataGeneration() const { return m_nDataGeneration; }
    // The stored arrays, handed to a writer that puts other values in them: handing them out
    // moves the generation, so nothing known of the values before outlives the write.
    struct StoredValues {
        float* x = nullptr;
        float* y = nullptr;
        int capacity = 0;
    };
    StoredValues NewStoredValues() {
        ++m_nDataGeneration;
        return {m_pAcqX.get(), m_pAcqY.get(), m_nCapacity};
    }
    // The same for a writer that puts values beside the data it leaves as they were (a fit's
    // curve behind the measured one, another channel of the same run shown): the generation
    // moves with the values, and a window standing for its file goes on standing for it.
    StoredValues ValuesBesideData() {
        const bool standing = m_nPathGeneration == m_nDataGeneration;
        const StoredValues out = NewStoredValues();
        if (standing) m_nPathGeneration = m_nDataGeneration;
        return out;
    }
    // Whole stored arrays in place of the present ones (made for a data length, a file's
    // arrays taken as they lie, or none): other data, so the generation moves.
    void TakeStoredArrays(DocArray x, DocArray y) {
        ++m_nDataGeneration;
        m_pAcqX = std::move(x);
        m_pAcqY = std::move(y);
    }
    // A result shown without replacing the stored values, derived by `use` from the values
    // `write` puts in the stored arrays for the while: the stored values are put back after,
    // so the set holds the same data and the generation stays.
    void WithStandInValues(const std::function<void(const StoredValues&)>& write,
                           const std::function<void()>& use);
    // The set holds other data than before, already written by a step that works on the
    // stored and shown arrays together (processing, a file's arrays taken whole) or emptied to
    // its defaults.
    void NewDataWritten() { ++m_nDataGeneration; }
    DerivationMessages m_derivationMessagesShown;
    // The parts a derivation of the data set writes besides it: the plot's display mode, the
    // run state's error messages and the analysis values' zero-current potential. The
    // document binds its own when it is made.
    struct DerivationParts {
        DocPlotState* plot = nullptr;
        DocRunState* run = nullptr;
        DocAnalysis* analysis = nullptr;
    };
    DerivationParts m_derivation;

    // The instrument's program versions the data set was measured with.
    int m_nRomVersion = 0, m_nProgVersion = 0;
    // The zero-correction table: valid, its file loaded and found; the correction's values.
    int m_bZeroCorrValid = 0, m_bZeroFileLoaded = 0, m_bZeroFileFound = 0;
    float m_fZeroCorrAmplitude = 0, m_fZeroCorrFrequency = 0, m_fZeroCorrValue = 0;

    // A run whose readings passed the converter's overflow level, known by the date and time
    // stamp of its data set: its plot and listing say so while that data set is shown.
    int m_bRunOverflowed = 0;
    DataSetTime m_overflowStamp{};
    void MarkRunOverflow(bool overflowed);
    bool DataOverflowed() const;

private:
    EcParamBlock m_setupParams{};
    EcParamBlock m_dataSetParams{};
    EcParamBlock m_dataParams{};
    bool m_bDataParamsWhole = false;
    DocArray m_pAcqX, m_pAcqY;
    int m_nDataGeneration = 0;
    std::string m_strTitle, m_strPathName;
    int m_nPathGeneration = 0;  // m_nDataGeneration when the path was taken
    int m_bModified = 0;
};

DocDataSet& DataSetOf(CEcDoc& doc);
const DocDataSet& DataSetOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocDataSet& part);
const CEcDoc& DocOf(const DocDataSet& part);
