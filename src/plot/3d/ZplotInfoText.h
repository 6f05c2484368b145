#pragma once
#include <string>

class CEcDoc;
struct EcParamBlock;

// The texts of the 3-D plot's title strip and information panel, as UTF-8.

// The title: the setup set's header.
std::string ZplotTitleText(const CEcDoc& doc);

// The information panel: the date line, "Tech: ", "File: " and the data set's impedance
// values, joined by line feeds. While Print Multiple Files prints, the technique and the
// file are those of the record being printed.
std::string ZplotInfoText(const CEcDoc& doc);

// The same lines from a data set, its technique name and its file name.
std::string ZplotInfoLines(const EcParamBlock& data, const std::string& tech,
                           const std::string& file);
