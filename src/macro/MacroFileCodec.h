#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The macro file layouts both macro editors use: ".mcr" is a 32-bit little-endian byte count
// followed by that many bytes of text, ".txt" is the text alone; the bytes are Windows-1252.
// Each editor keeps its own character limit and its own messages.
namespace macrofile {

enum class ReadError {
    CannotOpen,   // the file exists but cannot be read
    NotAFile,     // a folder, pipe or device
    BadCount,     // an .mcr count below 0 or beyond the file's end (or not its end, with exactCount)
    TooLong,      // more bytes than the editor holds
    ReadFailed,   // the file ended early
    ZeroByte,     // a zero byte inside the text (at `zeroAt`)
};

struct ReadRules {
    size_t limit = 0;          // characters the editor holds
    bool cutPlainText = false; // a longer .txt is cut at the limit instead of refused
    bool refuseZeroByte = false;
    // An .mcr count must end the file: a count that falls short of the bytes there is refused
    // (before they are read) instead of cutting the text.
    bool exactCount = false;
};
// Reports a failure; `zeroAt` is the position of the zero byte for ZeroByte.
using ErrorReport = std::function<void(ReadError, size_t zeroAt)>;

// The text of the file (decoded), or nothing after the report was called once.
std::optional<std::string> Read(const std::string& path, bool mcr, const ReadRules& rules,
                                const ErrorReport& report);
// Writes the text (encoded, with the count for .mcr) under a temporary name renamed into place,
// so an older, longer file leaves nothing behind and a failed write keeps it. At most `limit`
// bytes are written (an editor that refuses a longer text checks EncodedSize first). False
// when the file could not be written.
bool Write(const std::string& path, bool mcr, const std::string& text, size_t limit);
size_t EncodedSize(const std::string& text);

}  // namespace macrofile
