#pragma once
#include <string>
#include <vector>

#include "app/EcParamBlock.h"

// The data-file object: with m_bLoading set, SerializeBin reads one .bin data file from
// m_strPath into the object (data set, texts, point buffer). The reader is not built yet:
// every file is refused as "Not a proper data file.".
class CDataFile {
public:
    int m_bLoading = 0;
    int m_nSignature = 0;         // expected type code
    std::string m_strPath;        // the file to read or write
    EcParamBlock m_data{};        // data set of the file
    std::vector<float> m_points;  // first N values the first array, next N the second
    std::string m_strDataName;
    // The record as loaded for drawing or printing: technique names, file title, header and
    // note, and the raw X/Y arrays, each sized to the points the file stores.
    std::string m_strTechShortName, m_strTechLongName, m_strFileTitle, m_strHeader, m_strNote;
    std::vector<float> m_rawX, m_rawY;

    // Non-zero on success; 0 after showing the message that names the format error.
    int SerializeBin();
};

namespace DataFileTexts {
inline constexpr const char* kNotProperDataFile = "Not a proper data file.";
}
