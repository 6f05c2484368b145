// Fuzz target: the INI reader. Any bytes parse and are written back; for plain text (no zero
// byte, which only UTF-16 has, no byte order mark left after decoding, no carriage return that
// decides the line ends) the keys found in the bytes are found the same in what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string text = Profile::ParsedText(bytes);
    if (text.find_first_of(std::string("\0\r", 2)) != std::string::npos || text.rfind("\xEF\xBB\xBF", 0) == 0 ||
        text.rfind("\xFF\xFE", 0) == 0)
        return 0;
    const std::vector<uint8_t> again(text.begin(), text.end());
    if (Profile::ParsedText(again) != text) std::abort();
    for (const char* key : {"ProgramVersion", "UseOldHelp", "File1"})
        if (Profile::ValueIn(bytes, "CEcApp", key, "\x01") != Profile::ValueIn(again, "CEcApp", key, "\x01"))
            std::abort();
    return 0;
}
