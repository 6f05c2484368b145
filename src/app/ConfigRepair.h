#pragma once
#include <string>
#include <vector>

struct ConfigDocFields;

// Every setting the configuration file supplies, checked against the range its dialog or its
// use allows (floats also against NaN and infinity). A value outside becomes the setting's
// default. Returns the names of the settings that were replaced, once each, in file order;
// empty when everything was in range.
std::vector<std::string> RepairConfigValues(const ConfigDocFields& doc);

// What the file stores for the float at `p`: the value, or the setting's default when the
// value is one the reader would replace. A data file opened in the session can bring values
// into the settings that no dialog allows (an electrode area of 0); stored as they are, they
// would be named as damaged at the next start.
float ConfigFloatToStore(const ConfigDocFields& doc, const float* p);

// The one message after start-up that names them.
std::string ConfigRepairMessage(const std::vector<std::string>& names);

// The settings repaired since the last take are kept for the message: the text to show once
// (empty when nothing was repaired). A file that could not be read at all is noted with its
// own text, which comes first.
void NoteConfigRepairs(const std::vector<std::string>& names);
void NoteConfigUnreadable(const std::string& text);
std::string TakeConfigRepairNotice();
