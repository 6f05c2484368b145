/*
 * Saves a circuit to a binary file, reads one back, and takes over a circuit handed in as raw
 * records. The file holds a tag, a wire count and its wire records, then one word for format and
 * element count, and the element records. ChooseImpFile stores the path in m_strFileName, which
 * reader and writer both use, so it must be set before either runs. Both ways in decode to local
 * arrays, check, clamp positions and copy to the members last. Tables are 1-based, and slot 0 is
 * not stored.
 */
#include <cstring>
#include <vector>

#include "impsim/ImpCircuit.h"
#include "platform/BinaryFile.h"
#include "platform/Ui.h"

using namespace impsim;

int CImpCircuit::ChooseImpFile(int open) {
    FileChoice choice;
    choice.filters = kFileFilter;
    choice.defaultExt = kFileExt;
    choice.initialPath = kFileInitialName;
    const FileAnswer answer =
        open ? CurrentUi().ChooseFileToOpen(choice) : CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return 0;
    m_strFileName = answer.paths.front();
    return 1;
}

// Cuts the name to 20 characters but returns the length of the whole path, capped at 300. A path
// without a separator loses its first character, so "xcell.imp" gives "cell.imp".
int CImpCircuit::FileNameFromPath(std::string& name, const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    const std::string tail = cut == std::string::npos ? (path.size() > 1 ? path.substr(1) : "")
                                                      : path.substr(cut + 1);
    name = tail.substr(0, 20);
    return int(std::min<size_t>(path.size(), 300));
}

int CImpCircuit::WriteImpFile() {
    BinaryWriter w;
    w.Bytes(kFileTag, kFileTagSize);
    w.I32(m_nWireCount);
    uint8_t buf[kElementBytes];
    for (int i = 1; i <= m_nWireCount; ++i) {
        EncodeWire(m_wires[i], buf);
        w.Bytes(buf, kWireBytes);
    }
    // The added 1000 marks the current record size: 6 elements are stored as 1006, which the
    // reader splits into format 1 and count 6.
    w.I32(m_nElementCount + 1000);
    for (int i = 1; i <= m_nElementCount; ++i) {
        EncodeElement(m_elements[i], buf);
        w.Bytes(buf, kElementBytes);
    }
    if (w.Save(m_strFileName)) return 1;
    ShowMessage(kMsgCannotWrite, kCaptionError, MB_OK);
    return 0;
}

namespace {
int NotImpFile() {
    ShowMessage(kMsgNotImpFile, kCaptionError, MB_OK);
    return 0;
}
}  // namespace

// The whole file is parsed into copies and checked before anything in the circuit changes.
int CImpCircuit::ReadImpFile() {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(m_strFileName, bytes)) {
        ShowMessage(kMsgNoFile, kCaptionError, MB_OK);
        return 0;
    }
    const size_t size = bytes.size();
    if (size < kFileTagSize + 4 || std::memcmp(bytes.data(), kFileTag, kFileTagSize) != 0)
        return NotImpFile();
    BinaryReader in(std::move(bytes));
    in.Skip(kFileTagSize);
    const int32_t W = in.I32();
    // W must be bounded before the loop below indexes the fixed array. The extra 4 bytes are the
    // element word that follows the wires.
    if (W < 0 || W > kMaxWires || in.Remaining() < size_t(W) * kWireBytes + 4) return NotImpFile();
    ImpWire wires[kMaxWires + 1];
    // Starting from the current table keeps the slots above W unchanged when the whole array is
    // copied back.
    std::memcpy(wires, m_wires, sizeof wires);
    uint8_t buf[kElementBytes];
    for (int i = 1; i <= W; ++i) {
        in.Bytes(buf, kWireBytes);
        DecodeWire(buf, wires[i]);
    }
    const int32_t word = in.I32();
    const int32_t format = word / 1000, E = word - 1000 * format;
    if (word < 0 || format > 1 || E < 2 || E > kMaxElement) return NotImpFile();
    const size_t recordBytes = format == 1 ? kElementBytes : kOldElementBytes;
    // Equality, not a minimum, so both a cut file and one with trailing bytes are refused.
    if (in.Remaining() != size_t(E) * recordBytes) return NotImpFile();
    ImpElement elements[kMaxRecords];
    std::memcpy(elements, m_elements, sizeof elements);
    for (int i = 1; i <= E; ++i) {
        in.Bytes(buf, recordBytes);
        if (format == 1)
            DecodeElement(buf, elements[i]);
        else
            DecodeOldElement(buf, elements[i]);
    }
    if (!in.ok() || !ValidateCircuit(elements + 1, E, wires + 1, W) || !ValuesMeant(elements + 1, E))
        return NotImpFile();
    ClampToPage(elements + 1, E, wires + 1, W);

    if (format == 0) m_nModel = 0;
    std::memcpy(m_wires, wires, sizeof wires);
    std::memcpy(m_elements, elements, sizeof elements);
    m_nWireCount = W;
    m_nElementCount = E;
    // Elements 1 and 2 are the terminals, so parameters start at 3. A fixed parameter gets both
    // bounds closed on its value.
    for (int i = 3; i <= E; ++i) {
        ImpElement& e = m_elements[i];
        for (int j = 0; j < e.paramCount; ++j) {
            m_fixedValues[i][j] = e.param[j];
            if (e.fixed[j]) e.lower[j] = e.upper[j] = e.param[j];
        }
    }
    m_nMoveDirection = m_nSelectedElement = m_nSelectedRoutePoint = m_nSelectedWire = 0;
    m_ptButtonDown = m_ptButtonUp = m_ptMouseMove = m_ptDoubleClick = POINT{};
    return 1;
}

// Shows no message on refusal. The raw bytes are validated first because E and W then index local
// arrays of fixed size.
void CImpCircuit::TakeStoredCircuit(const uint8_t* elements, int E, const uint8_t* wires, int W) {
    if (!ValidateCircuitBytes(elements, E, wires, W)) return;
    ImpElement el[kMaxRecords];
    ImpWire wi[kMaxWires + 1];
    for (int i = 1; i <= E; ++i) DecodeElement(elements + size_t(i - 1) * kElementBytes, el[i]);
    for (int i = 1; i <= W; ++i) DecodeWire(wires + size_t(i - 1) * kWireBytes, wi[i]);
    // Values no editor could hold leave the circuit as it was; the data set still loads.
    if (!ValuesMeant(el + 1, E)) return;
    ClampToPage(el + 1, E, wi + 1, W);
    std::memcpy(m_elements + 1, el + 1, sizeof(ImpElement) * size_t(E));
    std::memcpy(m_wires + 1, wi + 1, sizeof(ImpWire) * size_t(W));
    m_nElementCount = E;
    m_nWireCount = W;
    m_nModel = 0;  // the records carry no model: a stale closed form must not apply to them
    ClearHistory();
    PushHistory();
    for (int i = 0; i <= E; ++i)
        for (int j = 0; j < 5; ++j) m_fixedValues[i][j] = m_elements[i].param[j];
    m_bSettingsChosen = 0;
    m_nRearrangement = 0;
}
