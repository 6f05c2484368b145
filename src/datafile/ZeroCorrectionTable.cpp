// The zero-correction table the document reads from its file at construction.
#include "app/AppTexts.h"
#include "app/DocDataSet.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "platform/Locations.h"

// Fills the two zero tables from a binary data file; when that file does not exist, the tables,
// the point count and both flags stay as they were. The stored point count reaches the data set
// only if FillZeroTables returns true.
void DocDataSet::LoadZeroCorrectionTable() {
    const std::string path = Locations::InFolder(AppTexts::kZeroFile);
    if (!Locations::FileExists(path)) return;
    CDataFile file;
    file.m_nSignature = g_nFileSignature;
    file.m_bLoading = 1;
    file.m_file.Open(path, DataFileHandle::kRead);
    if (file.SerializeBin()) {
        int stored = 0;
        if (FillZeroTables(file.m_data.TechniqueId, file.m_data.PointCount, file.m_rawY,
                           m_pZeroTable3.get(), m_pZeroTable4.get(), stored))
            DataSetParams(DataSetWriter::FileOpened).PointCount = stored;
    }
    m_bZeroFileLoaded = 1;
    m_bZeroFileFound = 1;
}
