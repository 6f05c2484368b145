#include "datafile/DataFile.h"

#include "platform/Ui.h"

int CDataFile::SerializeBin() {
    AfxMessageBox(DataFileTexts::kNotProperDataFile, MB_OK | MB_ICONWARNING);
    return 0;
}
