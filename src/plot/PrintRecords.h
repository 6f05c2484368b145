#pragma once
#include <string>
#include <vector>

class CEcDoc;
class DataRecord;

// Prints each record on a page of its own, in one print job titled `title`, through a view
// of its own as the print of the document's window would draw it; `names` are the file
// titles the pages name. Returns what the print job returns (negative when it failed).
int PrintRecordPages(CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names);

// Sets the plot's steps in the folders below (the pages of Print Multiple Files).
void RegisterPlotSteps();
