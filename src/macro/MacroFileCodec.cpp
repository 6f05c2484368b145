/*
 * Converts between macro files and text. Read narrows one byte count in steps, from what the file
 * holds, through the .mcr count, to the caller's limit, and only then allocates and decodes. Write
 * encodes first, so its limit and the stored count are in encoded bytes, the same measure
 * EncodedSize gives a caller beforehand.
 */
#include "macro/MacroFileCodec.h"

#include <algorithm>

#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"

namespace macrofile {

std::optional<std::string> Read(const std::string& path, bool mcr, const ReadRules& rules,
                                const ErrorReport& report) {
    BinaryReader in;
    if (!in.Open(path)) {
        report(in.OpenStatus() == FileOpenStatus::CannotOpen ? ReadError::CannotOpen : ReadError::NotAFile, 0);
        return std::nullopt;
    }
    size_t n = in.Remaining();
    if (mcr) {
        // The count is the file's own word: one the file cannot hold is no macro file rather
        // than a read past the end.
        const int32_t count = in.I32();
        // In a 14-byte file, 10 bytes follow the count: 10 passes, 11 is refused, and 6 passes
        // only without exactCount.
        if (!in.ok() || count < 0 || size_t(count) > in.Remaining() ||
            (rules.exactCount && size_t(count) != in.Remaining())) {
            report(ReadError::BadCount, 0);
            return std::nullopt;
        }
        n = size_t(count);
    }
    if (n > rules.limit) {
        if (mcr || !rules.cutPlainText) {
            report(ReadError::TooLong, 0);
            return std::nullopt;
        }
        n = rules.limit;
    }
    std::string bytes(n, '\0');
    // With n at 0 nothing is read: an empty .txt is a success.
    if (n && !in.Bytes(bytes.data(), n)) {
        report(ReadError::ReadFailed, 0);
        return std::nullopt;
    }
    if (rules.refuseZeroByte) {
        const size_t zero = bytes.find('\0');
        if (zero != std::string::npos) {
            report(ReadError::ZeroByte, zero);
            return std::nullopt;
        }
    }
    return DecodeText8(bytes);
}

size_t EncodedSize(const std::string& text) { return EncodeWindows1252(text).size(); }

bool Write(const std::string& path, bool mcr, const std::string& text, size_t limit) {
    std::string bytes = EncodeWindows1252(text);
    // Cut before the count is written, so that the count matches the bytes that follow it.
    if (bytes.size() > limit) bytes.resize(limit);
    BinaryWriter out;
    if (mcr) out.I32(int32_t(bytes.size()));
    out.Bytes(bytes.data(), bytes.size());
    return out.Save(path);
}

}  // namespace macrofile
