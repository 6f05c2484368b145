/*
 * Runs a dialog that sends one chosen motor-chain instruction and shows the bytes that went out
 * and came back. The table kInstructions drives it: the list's texts, the number sent, how many
 * data bytes are shown and how much of the reply is displayed come from its rows.
 * OnSendInstruction reads the controls, has BuildInstruction fill m_aiData and the sent texts,
 * sends three words, then lets ReadReply fill m_aiReply before ShowReplyData decodes it. These
 * steps share members instead of passing values, so their order matters.
 */
#include "positioners/MotorChainTest.h"

#include <cmath>
#include <cstdint>

#include "platform/TextFormat.h"
#include "positioners/MotorChain.h"
#include "positioners/PositionerErrors.h"

namespace {
constexpr int kSend = 1001;
constexpr int kSentIds[6] = {354, 355, 356, 357, 358, 359};
constexpr int kReplyIds[6] = {360, 362, 363, 364, 365, 1200};

// Decides how many data bytes are displayed as sent: none, the first, or all four. The message
// carries four data bytes in every case.
enum class Data { None, One, Four, Refused };
// A row's position is also its index in the dialog's list, so inserting or moving a row shifts the
// indexes that select the rows after it.
struct InstructionRow {
    const char* text;
    int number;
    Data data;
    int replyBytes;  // 0: no reply read
    bool replyData;
};
// clang-format off
constexpr InstructionRow kInstructions[] = {
    {"0:   Reset", 0, Data::None, 0, false},
    {"1:   Home", 1, Data::None, 1, false},
    {"2:   Renumber", 2, Data::None, 1, false},
    {"20: Move Absolute", 20, Data::Four, 6, true},
    {"21: Move Relative", 21, Data::Four, 6, true},
    {"22: Constant Speed", 22, Data::Four, 6, false},
    {"23: Stop", 23, Data::None, 6, true},
    {"36: Restore Factory Default", 36, Data::None, 6, true},
    {"40: Set Mode", 40, Data::Four, 6, false},
    {"41: Set Max Step Time", 41, Data::One, 3, false},
    {"42: Set Min Step Time", 42, Data::One, 3, false},
    {"43: Set Acceleration Rate", 43, Data::One, 3, false},
    {"44: Set Max Extension Lim", 44, Data::Refused, 0, false},
    {"45: Set Position", 45, Data::Four, 6, true},
    {"48: Set Alias", 48, Data::One, 3, false},
    {"50: Return Device ID", 50, Data::None, 6, false},
    {"51: Return Firmware Version", 51, Data::None, 6, false},
    {"52: Return Power Sup Volt", 52, Data::None, 6, false},
    {"53: Return Setting", 53, Data::One, 3, false},
    {"60: Return Position", 60, Data::None, 6, true},
};
constexpr PanelCommandRow kCommands[] = {
    {73, 3},
};
// clang-format on

const InstructionRow* RowOf(int number) {
    for (const InstructionRow& r : kInstructions)
        if (r.number == number) return &r;
    return nullptr;
}

int32_t Truncated(double v) {
    // The negated comparison also catches NaN, which comes out as INT32_MAX. The lower limit is
    // INT32_MIN + 1, so a result can be negated without overflow.
    if (!(std::fabs(v) < 2147483647.0)) return v < 0 ? INT32_MIN + 1 : INT32_MAX;
    return int32_t(v);
}

int Clamped(double v, int lo, int hi) {
    const double whole = std::trunc(v);
    return whole < lo ? lo : whole > hi ? hi : int(whole);
}
}  // namespace

CMotorChainTest::CMotorChainTest() : Dialog(943, "Motor Chain Test Panel", 381, 230), m_link(kCommands) {
    m_link.m_iModel = 2500;
    int o = 0;
    std::vector<std::string> texts;
    // Texts are added in table order, which lets OnSendInstruction use the selected index directly
    // on kInstructions.
    for (const InstructionRow& r : kInstructions) texts.emplace_back(r.text);
    AddList("Command:", 441, &m_iInstructionIndex, ++o, texts);
    AddButton("Send Instruction", kSend);
    AddControl("Motor Number", -1, ControlKind::GroupBox);
    AddRadio({"All", "Motor 1", "Motor 2", "Motor 3"}, {203, 204, 205, 206}, &m_iDevice, ++o).group = "Motor Number";
    AddFloat("Data:", 353, &m_fData, ++o);
    AddRadio({"um", "bits/microstep"}, {201, 202}, &m_iDataUnit, ++o);
    const char* groups[2] = {"Instruction Bytes Sent", "Reply Bytes Received"};
    for (int g = 0; g < 2; ++g) {
        AddControl(groups[g], -1, ControlKind::GroupBox);
        for (int k = 0; k < 6; ++k) {
            ControlDef& d = AddText("", g == 0 ? kSentIds[k] : kReplyIds[k], g == 0 ? &m_asSent[k] : &m_asReply[k], ++o);
            d.readOnly = true;
            d.group = groups[g];
            d.gridRow = 0;
            d.gridCol = k;
        }
    }
    AddControl("Reply Data", -1, ControlKind::GroupBox);
    ControlDef& bits = AddText("Reply data (bit / microsteps) :", 1201, &m_sReplyBits, ++o);
    ControlDef& um = AddText("Reply data (um) :", 361, &m_sReplyUm, ++o);
    for (ControlDef* d : {&bits, &um}) d->readOnly = true, d->group = "Reply Data";
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
}

void CMotorChainTest::OnCommand(int id) {
    if (id == kSend) OnSendInstruction();
}

void CMotorChainTest::ShowError(int code) { ShowPositionerError(PositionerPanelKind::Zaber, code, this); }

void CMotorChainTest::BuildInstruction() {
    double d = m_dData;
    int32_t data = 0;
    const bool um = m_iDataUnit == 0;
    switch (m_iInstruction) {
    case 20:
    case 45:
        // The sign is dropped in m_dData too, and OnSendInstruction copies that back to the edit,
        // so the user sees the value really used: -500 becomes 500.
        if (d < 0) m_dData = d = -d;
        data = Truncated(um ? d / motor::kMicrostepUm : d);
        break;
    case 21:
        // With um chosen, -10 gives 10 / 0.09921875 = 100.79, truncated to 100 and then negated to
        // -100. With the other unit the number is taken as microsteps unscaled.
        data = Truncated(um ? std::fabs(d) / motor::kMicrostepUm : std::fabs(d));
        if (d < 0) data = -data;
        break;
    case 22:
    case 40:
        data = Truncated(std::fabs(d));
        if (d < 0) data = -data;
        break;
    case 41: case 42: case 43: data = Clamped(d, 1, 255); break;
    case 48: data = Clamped(d, 0, 254); break;
    case 53: data = Clamped(d, 40, 45); break;
    default: break;
    }
    const uint32_t u = uint32_t(data);
    // Low byte first, through an unsigned copy so that negative data shift as two's complement.
    // 5039 is 0x13AF and gives 175, 19, 0, 0.
    for (int k = 0; k < 4; ++k) m_aiData[k] = int((u >> (8 * k)) & 0xFF);
    const InstructionRow* row = RowOf(m_iInstruction);
    m_asSent[0] = Format("%d", m_iInstDevice);
    m_asSent[1] = Format("%d", m_iInstruction);
    const int shown = !row ? 0 : row->data == Data::One ? 1 : row->data == Data::Four ? 4 : 0;
    for (int k = 0; k < shown; ++k) m_asSent[2 + k] = Format("%d", m_aiData[k]);
}

void CMotorChainTest::OnSendInstruction() {
    // Nothing is changed or sent when the controls cannot be read into the members.
    if (!UpdateData(true)) return;
    m_dData = m_fData;
    const int count = int(sizeof kInstructions / sizeof kInstructions[0]);
    // An index outside the table leaves the previously used instruction in m_iInstruction.
    if (m_iInstructionIndex >= 0 && m_iInstructionIndex < count) m_iInstruction = kInstructions[m_iInstructionIndex].number;
    m_iInstDevice = m_iDevice;
    for (int& b : m_aiData) b = 0;
    // Emptied before anything is sent, so an exchange that ends early does not leave the last
    // reply standing beside the new instruction.
    for (std::string* s : {&m_asSent[0], &m_asSent[1], &m_asSent[2], &m_asSent[3], &m_asSent[4], &m_asSent[5],
                           &m_asReply[0], &m_asReply[1], &m_asReply[2], &m_asReply[3], &m_asReply[4],
                           &m_asReply[5], &m_sReplyBits, &m_sReplyUm})
        s->clear();
    const InstructionRow* row = RowOf(m_iInstruction);
    // This number has a row in the table, so the test for a missing row would let it through; it
    // needs its own test and its own error code.
    if (m_iInstruction == 44) return ShowError(3);
    if (!row) return ShowError(2);
    // Must come before BuildInstruction, which writes m_iInstDevice into the first sent field.
    if (m_iInstruction == 2) m_iInstDevice = 0;
    BuildInstruction();
    m_fData = float(m_dData);
    // Shows the sent bytes and the adjusted data before the wait for a reply, which may be long.
    UpdateData(false);
    m_link.m_port.m_bWriteFailed = 0;
    // Each word holds two bytes, the earlier one in the low half: instruction 21 to motor 1 is 21
    // * 256 + 1 = 5377.
    if (!m_link.Send(73, {m_iInstruction * 256 + m_iInstDevice, m_aiData[1] * 256 + m_aiData[0],
                          m_aiData[3] * 256 + m_aiData[2]}) ||
        m_link.m_port.m_bWriteFailed)
        return ShowError(1);
    // An instruction without a reply must stop here, or ReadReply would wait out its limit and
    // report a silent motor.
    if (row->replyBytes == 0) return;
    CurrentUi().SetCursor(m_hWait);
    // Failure comes back as a result, after ReadReply has shown the error, so the cursor is
    // restored on either outcome.
    const bool answered = ReadReply(row->replyBytes);
    if (answered && row->replyData) ShowReplyData();
    CurrentUi().SetCursor(m_hArrow);
    UpdateData(false);
}

bool CMotorChainTest::ReadReply(int n) {
    // A length of 25 gives a limit of 16000 ms for the first byte, which may come only once a move
    // has ended.
    const int first = m_link.ReadByteTimed(motor::ReplyLimitMs(25));
    if (m_link.m_port.m_bTimedOut) {
        ShowError(4);
        return false;
    }
    m_aiReply[0] = first;
    uint8_t rest[5] = {};
    // The rest follows at once; a reply cut short is a failed link, not data.
    if (!m_link.ReadBytes(rest, 5, CComPort::kBlockingReadLimitMs)) {
        ShowError(1);
        return false;
    }
    // All six bytes are taken from the link even when fewer are shown, so none stay behind to be
    // read as the start of the next reply.
    for (int k = 0; k < 5; ++k) m_aiReply[1 + k] = rest[k];
    for (int k = 0; k < n; ++k) m_asReply[k] = Format("%d", m_aiReply[k]);
    return true;
}

void CMotorChainTest::ShowReplyData() {
    // The bytes are widened to unsigned before shifting, so a top byte of 128 or more does not
    // shift into a sign bit. Four bytes of 255 give -1, shown as -0.10 um.
    const uint32_t u = uint32_t(m_aiReply[2]) | uint32_t(m_aiReply[3]) << 8 | uint32_t(m_aiReply[4]) << 16 |
                       uint32_t(m_aiReply[5]) << 24;
    const int32_t data = int32_t(u);
    m_sReplyBits = Format("%d", data);
    m_sReplyUm = Format("%.2f", double(data) * motor::kMicrostepUm);
}
