#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/EcParamBlock.h"
#include "datafile/DataFileTable.h"

// One inserted text of a plot as a data file stores it.
struct DataAnnotation {
    int32_t kind = 0, rotation = 0;
    float x = 0, y = 0;
    std::string text;
};

// The file a record reads from or writes to. Reading: Open names the file (or a test hands
// over bytes). Writing: the record's bytes go to a temporary file beside the target, and
// Close commits it under the target name; Abort (or destruction before Close) removes it.
class DataFileHandle {
public:
    DataFileHandle() = default;
    // An open file belongs to one owner: a copied record starts without one.
    DataFileHandle(const DataFileHandle&) noexcept {}
    DataFileHandle& operator=(const DataFileHandle&) noexcept { return *this; }
    ~DataFileHandle() { Abort(); }

    enum Mode { kNone, kRead, kWrite };
    // Read: 1 when the file exists and can be read. Write: 1 when the temporary file was
    // created in the target's folder.
    int Open(const std::string& path, Mode mode);
    void OpenBytes(std::vector<uint8_t> bytes);  // reading from memory
    // Writes n bytes at the end (or at offset `at` when at >= 0); 0 on a write error.
    int Write(const void* data, size_t n, long long at = -1);
    // Commits a written file (sync, rename over the target, sync the folder): 1 on
    // success; on failure the temporary file is gone and the target untouched. Reading: 1.
    int Close();
    void Abort();

    Mode GetMode() const { return m_mode; }
    const std::string& GetFilePath() const { return m_path; }
    const std::string& TempPath() const { return m_temp; }
    bool HasBytes() const { return m_hasBytes; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    // Why the last write failed (an errno, or NotWritableAt's reason; OwnFileError words it).
    int Error() const { return m_error; }

private:
    Mode m_mode = kNone;
    std::string m_path, m_temp;
    int m_fd = -1;
    int m_ticket = -1;  // the temporary file's note, so an ended program leaves none
    bool m_failed = false;
    int m_error = 0;
    bool m_hasBytes = false;
    std::vector<uint8_t> m_bytes;
};

// Takes the X and Y values of a file being loaded, in file order, where a document keeps them.
class ValueSink {
public:
    virtual ~ValueSink() = default;
    // The next `count` values of array `which` (0: X, 1: Y); false when they cannot be kept.
    virtual bool Take(int which, const float* values, size_t count) = 0;
};

// One data set as a value: the parameter block in the data-set role, the ten strings, the
// arrays as the file stores them, the file lists, inserted texts, circuit, CV fit block and
// the document words of the file. The document, the records of overlays and prints, and
// the importers all fill one of these.
class CDataFile {
public:
    CDataFile() = default;
    CDataFile(const CDataFile&) = default;
    CDataFile& operator=(const CDataFile&) = default;
    CDataFile(CDataFile&&) noexcept = default;
    CDataFile& operator=(CDataFile&&) noexcept = default;

    // Read (1) or write (0) in SerializeBin.
    int m_bLoading = 0;
    // The type code the reader expects.
    int m_nSignature = DataFileLayout::kTypeCode;
    int32_t m_nFileVersion = 0;  // the version word of the file last read
    // The open file (not copied with the record).
    DataFileHandle m_file;
    // The X array holds values of its own (always written; the flag travels with the file).
    int m_bStoreX = 1;
    // Boxes for refusals: off for silent callers.
    int m_bShowErrors = 1;
    // The receiving document's capacity in points (0: no limit, as for records).
    long m_nCapacity = 0;
    // Loading with a capacity: where the X and Y values go in place of m_rawX and m_rawY,
    // which then stay empty (m_nPlacedX and m_nPlacedY values went there). Given part of them
    // when the read fails; the caller then drops what it took.
    ValueSink* m_pInto = nullptr;
    size_t m_nPlacedX = 0, m_nPlacedY = 0;

    EcParamBlock m_data{};
    // The ten strings, in file order.
    std::string m_strTechShortName, m_strTechLongName, m_strHeader, m_strNote;
    std::string m_strGraphCaption1, m_strGraphCaption2, m_strGraphCaption3, m_strGraphCaption4;
    std::string m_strSerialNumber, m_strGraphCaption5;
    // Arrays sized to what the file stores.
    std::vector<float> m_rawX, m_rawY, m_rawAux;
    std::vector<std::string> m_overlayFiles, m_parallelFiles;
    int m_nAnnotationCount = 0;
    DataAnnotation m_annotations[DataFileLayout::kAnnotationSlots];

    // Equivalent circuit of an impedance data set: element records 1..E, wire records 1..W.
    int m_bHasCircuit = 0;
    int32_t m_nElementCount = 0, m_nWireCount = 0;
    std::vector<uint8_t> m_elementRecords, m_wireRecords;  // 276 and 180 bytes each

    // CV fit block.
    int m_bHasCvFit = 0;
    float m_fitError = 1e38f, m_cvFitError = 0;
    uint32_t m_nFitSteps = 0;
    float m_fitKfKo[14] = {}, m_fitKbEo[14] = {}, m_fitAlpha[14] = {};  // alpha[13]: µF
    uint16_t m_stepTexts[14][8] = {};
    std::string m_strMechanism;

    // Document words of the file (section E after the three block fields).
    int32_t m_nGraphWordA = 0, m_nGraphWordB = 0, m_nGraphWordC = 0, m_nGraphWordD = 0,
            m_nGraphWordE = 0;
    int32_t m_nFileWord1 = 2, m_nFileWord2 = 0;
    int32_t m_iImpFit_Be = 0, m_iImpFit_End = 0, m_iVtkZplotType = 0, m_bVtkProjectionsOnly = 0;
    int32_t m_nRomVersion = 0, m_nProgVersion = 0;
    int32_t m_reserved[50] = {};

    // ".xy" files: titles, units.
    std::string m_strXTitle, m_strXUnit, m_strYTitle, m_strYUnit;

    // Reads (m_bLoading 1) the open file into the record, or writes the record to the file
    // the caller opened for writing. Returns 1, or 0 after the message (when shown).
    int SerializeBin();
    // Reads an ".xy" file (no technique, no gate): X, Y, titles, units, header and note.
    // Returns 1, or 0 (silently) when the file is not one.
    int ReadCompactXy(const std::string& path);

    // Points stored per array: the larger of the X and Y arrays.
    size_t StoredX() const { return m_rawX.size(); }
    size_t StoredY() const { return m_rawY.size(); }
};
