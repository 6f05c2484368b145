#pragma once
#include <ctime>
#include <string>

#include "datafile/DataFileFormat.h"

struct TextImportOptions {
    int setupTechnique = 0;  // bare columns take it when it fits the column count
    long capacity = 0;       // points per array of the receiver; 0: no limit
    time_t modified = 0;     // the file's date when no header dates it
    TechniqueGate gate = DataFileGate;
};

// Parses a text file of this program's export into a record; nothing is shown. A refused
// text (NotProper) leaves in `why`, when given, the line and what is wrong with it; a text
// read (Ok) leaves there what of it the record does not take back (empty when nothing).
DataFileStatus ParseTextFile(const std::string& bytes, const TextImportOptions& options,
                             CDataFile& out, std::string* why = nullptr);
// Reads a text file for import as a stream: the rows are counted as they come and the read
// stops at the receiver's capacity, so memory follows the data kept. A pipe, a device or a
// folder is refused (NotProper) before a byte is read; the file's date is taken as opened.
DataFileStatus ReadTextFile(const std::string& path, const TextImportOptions& options,
                            CDataFile& out, std::string* why = nullptr);

class CEcDoc;

// A ".txt"/".csv" file made the document's data set; 1 when it is.
int ImportTextFile(CEcDoc& doc, const std::string& path);
