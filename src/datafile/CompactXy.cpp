// ".xy" files of the X-Y plot: the pairs, titles, units, header and note.
#include <cstring>

#include "datafile/DataFile.h"
#include "datafile/FileCommands.h"
#include "platform/TextFormat.h"
#include "platform/BinaryFile.h"

int CDataFile::ReadCompactXy(const std::string& path) {
    BinaryReader in;
    if (m_file.HasBytes() && path.empty())
        in = BinaryReader(m_file.Bytes());
    else if (!in.Open(path, DataFileLayout::kMaxFileBytes))
        return 0;
    // Six bytes hold the type code, the version and a 2-byte count; a 4-byte count cut short is
    // caught by in.ok() below.
    if (in.Size() < 6 || in.U16() != uint16_t(DataFileLayout::kTypeCode)) return 0;
    const uint16_t version = in.U16();
    // Counts and lengths are 4 bytes wide from version 13, 2 bytes below.
    const bool wide = version >= 13;
    auto count = [&]() -> uint64_t { return wide ? uint64_t(in.U32()) : uint64_t(in.U16()); };
    const uint64_t n = count();
    // The point cap is tested before the product, and each pair takes 8 bytes, so a count the file
    // cannot hold is refused before the vectors are sized.
    if (!in.ok() || n > DataFileLayout::kMaxPoints || n * 8 > in.Remaining()) return 0;
    std::vector<float> x(n), y(n);
    for (uint64_t i = 0; i < n; ++i) {
        x[i] = in.F32();
        y[i] = in.F32();
    }
    // s[0] is read only to reach the strings behind it.
    std::string s[7];
    for (std::string& t : s) {
        const uint64_t len = count();
        if (!in.ok() || len > in.Remaining()) return 0;
        t.resize(len);
        if (len && !in.Bytes(t.data(), len)) return 0;
        t = DecodeText8(t);
    }
    if (!in.ok()) return 0;
    // Members change only from here on, so a refused file leaves the earlier data as it was.
    m_rawX = std::move(x);
    m_rawY = std::move(y);
    m_data.PointCount = int(n);
    m_strXTitle = s[1];
    m_strXUnit = s[2];
    m_strYTitle = s[3];
    m_strYUnit = s[4];
    m_strHeader = s[5];
    m_strNote = s[6];
    return 1;
}
