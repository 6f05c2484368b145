#pragma once
#include <string>

// The debug print's optional log: silent unless the environment variable QEL_DEBUG_LOG names
// a file, to which each text is then appended as it stands.
bool DebugLogEnabled();
void AppendDebugLog(const std::string& text);
