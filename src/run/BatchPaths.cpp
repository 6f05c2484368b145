#include "run/BatchPaths.h"

namespace BatchPaths {

std::string CutExtension(const std::string& name) {
    const size_t sep = name.find_last_of("/\\");
    const size_t start = sep == std::string::npos ? 0 : sep + 1;
    const size_t dot = name.find('.', start);
    // A name that starts with its dot ("/a/.bin") has no extension to lose.
    if (dot == std::string::npos || dot == 0 || dot == start) return name;
    return name.substr(0, dot);
}

std::string FolderOf(const std::string& name) {
    const size_t sep = name.find_last_of("/\\");
    if (sep == std::string::npos || sep == 0) return std::string();
    return name.substr(0, sep);
}

}  // namespace BatchPaths
