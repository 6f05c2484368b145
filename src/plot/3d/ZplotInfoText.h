#pragma once
#include <string>

class CEcDoc;
struct EcParamBlock;

// The texts of the 3-D plot's title strip and information panel, as UTF-8.

// The title: the setup set's header.
std::string ZplotTitleText(const CEcDoc& doc);

// The information panel: the date line, "Tech: ", "File: ", the run's marks and the data set's
// impedance values, joined by line feeds. While Print Multiple Files prints, the technique and the
// file are those of the record being printed.
std::string ZplotInfoText(const CEcDoc& doc);

// The same lines from a data set, its technique name and its file name; `note` is the data
// set's note, whose marks of the run ("Overflow!", "Bad readings!") stand under the file line
// as in the 2-D header; `overflowed` marks a run's own data whose note does not say it yet.
std::string ZplotInfoLines(const EcParamBlock& data, const std::string& tech,
                           const std::string& file, const std::string& note = "",
                           bool overflowed = false);
