// Fuzz target: the INI reader. Any bytes parse; what is written back parses to the same text,
// and a key found in the bytes is found in what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string text = Profile::ParsedText(bytes);
    const std::vector<uint8_t> again(text.begin(), text.end());
    if (Profile::ParsedText(again) != text) std::abort();
    for (const char* key : {"ProgramVersion", "UseOldHelp", "File1"})
        if (Profile::ValueIn(bytes, "CEcApp", key, "\x01") != Profile::ValueIn(again, "CEcApp", key, "\x01"))
            std::abort();
    return 0;
}
