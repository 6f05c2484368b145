#pragma once
#include <string>

// Base names of batch data files.
namespace BatchPaths {
// The name without the extension of its last path component ("runs/v1.2/sample.bin" gives
// "runs/v1.2/sample"); folders with dots in their names are kept.
std::string CutExtension(const std::string& name);
// The folder part: everything before the last separator ('/' or '\\'); "" when none.
std::string FolderOf(const std::string& name);
}  // namespace BatchPaths
