/*
 * Keeps an editable circuit as numbered element and wire records and saves its states for undo.
 * Records count from 1: elements 1 and 2 are the left and right terminals, and placed elements
 * start at 3. A link is a signed element number, positive for the right side and negative for the
 * left. An element is counted in m_nElementCount first and then filled by an Init call; Connect
 * adds the wires, and CircuitTest and IsComplete read the links. History level 0 holds the last
 * pushed state.
 */
#include <cstring>

#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

using namespace impsim;

namespace {

void ClearElement(ImpElement& e) { std::memset(&e, 0, sizeof e); }

}  // namespace

CImpCircuit::CImpCircuit() {
    std::memset(m_elements, 0, sizeof m_elements);
    std::memset(m_wires, 0, sizeof m_wires);
    std::memset(m_fixedValues, 0, sizeof m_fixedValues);
    std::memset(m_shorted, 0, sizeof m_shorted);
    std::memset(m_simplex, 0, sizeof m_simplex);
    std::memset(m_vertexError, 0, sizeof m_vertexError);
    std::memset(m_vertexOrder, 0, sizeof m_vertexOrder);
    std::memset(m_best, 0, sizeof m_best);
    for (int i = 0; i < kCurveSize; ++i) {
        m_f[i] = i < 1200 ? 1.0f : 0.0f;
        m_zRe[i] = m_zIm[i] = 0;
    }
    for (int i = 0; i < kFitSize; ++i) {
        m_omega[i] = m_sqrtOmega[i] = m_weight[i] = 1.0f;
        m_measRe[i] = m_measIm[i] = m_simRe[i] = m_simIm[i] = 0;
    }
    // Levels never pushed may still be stepped to: they hold zeros, not leftovers.
    for (HistoryLevel& h : m_history) {
        std::memset(h.elements, 0, sizeof h.elements);
        std::memset(h.wires, 0, sizeof h.wires);
    }
    Reset();
    ClearHistory();
    Modes().Leave(Mode::CircuitFit);
    g_bImpFitStop = 1;
    for (int i = 1; i <= 10; ++i) m_modelTitles[i] = kModelTitles[i];
    m_modelTitles[20] = kAllModelsTitle;
}

// Returns to the two bare terminals. m_history is left alone, so earlier states can still be
// stepped to after a reset.
void CImpCircuit::Reset() {
    m_nModel = 0;
    m_nElementCount = 2;
    for (int i = 0; i < kMaxRecords; ++i) {
        m_shorted[i] = 0;
        for (float& v : m_fixedValues[i]) v = 0;
        ImpElement& e = m_elements[i];
        ClearElement(e);
        e.paramCount = 1;
        e.freeCount = 1;
        e.param[1] = 0.5f;
        for (int j = 0; j < 5; ++j) {
            e.lower[j] = 1e20f;
            e.upper[j] = 1e-20f;
        }
    }
    m_elements[1].x = 300;
    m_elements[1].y = 5000;
    m_elements[2].x = 9600;
    m_elements[2].y = 5000;
    std::memset(m_wires, 0, sizeof m_wires);
}

void CImpCircuit::ClearHistory() {
    m_nHistoryLevel = 0;
    for (HistoryLevel& h : m_history) {
        h.wireCount = 0;
        h.elementCount = 2;
        for (int i = 3; i <= kMaxElement; ++i) ClearElement(h.elements[i]);
    }
}

namespace {
void CopyCircuit(int elementCount, int wireCount, const ImpElement* fromE, const ImpWire* fromW,
                 ImpElement* toE, ImpWire* toW) {
    // The + 1 allows for slot 0: with 3 elements, slots 0 to 3 are copied. Records beyond the
    // counts keep their old content in the target.
    std::memcpy(toE, fromE, sizeof(ImpElement) * size_t(elementCount + 1));
    std::memcpy(toW, fromW, sizeof(ImpWire) * size_t(wireCount + 1));
}
}  // namespace

void CImpCircuit::PushHistory() {
    if (m_nElementCount < 3) return;
    // Copying starts at the oldest level, so each level is read before it is overwritten; the
    // oldest state drops off the end.
    for (int L = kHistoryLevels - 1; L >= 1; --L) {
        HistoryLevel& to = m_history[L];
        const HistoryLevel& from = m_history[L - 1];
        to.fileName = from.fileName;
        to.elementCount = from.elementCount;
        to.wireCount = from.wireCount;
        to.model = from.model;
        CopyCircuit(from.elementCount, from.wireCount, from.elements, from.wires, to.elements,
                    to.wires);
    }
    HistoryLevel& top = m_history[0];
    top.fileName = m_strFileName;
    top.elementCount = m_nElementCount;
    top.wireCount = m_nWireCount;
    top.model = m_nModel;
    CopyCircuit(m_nElementCount, m_nWireCount, m_elements, m_wires, top.elements, top.wires);
    // The pushed state is now the current one, so the first step back loads level 1. Levels newer
    // than the one stepped back to are kept and shift along too.
    m_nHistoryLevel = 0;
}

void CImpCircuit::StepHistory(int back) {
    if (back != 0) {
        // Stepping back stops at level kHistoryLevels - 2, so the last slot is filled by pushes
        // but not loaded here.
        if (m_nHistoryLevel >= kHistoryLevels - 2) return Beep();
        ++m_nHistoryLevel;
    } else {
        if (m_nHistoryLevel <= 0) return Beep();
        --m_nHistoryLevel;
    }
    const HistoryLevel& h = m_history[m_nHistoryLevel];
    m_strFileName = h.fileName;
    m_nElementCount = h.elementCount;
    m_nWireCount = h.wireCount;
    m_nModel = h.model;
    CopyCircuit(h.elementCount, h.wireCount, h.elements, h.wires, m_elements, m_wires);
}

bool CImpCircuit::CircuitTest() const {
    return m_nElementCount >= 3 && m_nWireCount >= 2 && m_elements[1].rightCount >= 1 &&
           m_elements[2].leftCount >= 1;
}

bool CImpCircuit::IsComplete() const {
    if (!CircuitTest()) return false;
    for (int i = 1; i <= m_nElementCount; ++i) {
        const ImpElement& e = m_elements[i];
        if (i > 1 && e.leftCount < 1) return false;
        if (i != 2 && e.rightCount < 1) return false;
        // The k < 20 limit keeps the read within slots 1 to 19, whatever the count says; a zero
        // entry fails the test.
        for (int k = 1; k <= e.leftCount && k < 20; ++k)
            if (e.left[k] == 0) return false;
        for (int k = 1; k <= e.rightCount && k < 20; ++k)
            if (e.right[k] == 0) return false;
    }
    return true;
}

// Writes an output only on a hit, so the caller must zero both first. Bounds are exclusive: for an
// element at x = 3000, 2801 to 3199 is its left connector, 3201 to 3599 its right one, and 3200
// neither.
void CImpCircuit::ConnectorsAt(int x, int y, int* rightSide, int* leftSide) const {
    if (0 < x && x < 700 && 4800 < y && y < 5200) *rightSide = 1;
    if (9300 < x && x < 10000 && 4800 < y && y < 5200) *leftSide = 2;
    for (int i = 3; i <= m_nElementCount; ++i) {
        const int xi = m_elements[i].x, yi = m_elements[i].y;
        if (!(yi - 200 < y && y < yi + 200)) continue;
        if (xi + 200 < x && x < xi + 600) {
            *rightSide = i;
            return;
        }
        if (xi - 200 < x && x < xi + 200) {
            *leftSide = i;
            return;
        }
    }
}

namespace {
// Writes a kind's name, parameter count, initial values, free count and fixed flags.
void InitKind(ImpElement& e, float (&fixedRow)[5], int kind) {
    const KindRow& row = kKinds[kind];
    e.kind = kind;
    std::memset(e.name, 0, sizeof e.name);
    std::strncpy(e.name, row.name, 11);
    e.paramCount = row.paramCount;
    e.freeCount = row.freeCount;
    for (int j = 0; j < 5; ++j) {
        e.param[j] = j < 3 ? row.initial[j] : 0.0f;
        e.fixed[j] = j < 3 ? row.fixed[j] : 0;
        // A fixed parameter gets equal bounds, which leave it no room to move, and its value is
        // noted in fixedRow. A free one keeps the bounds it already had.
        if (e.fixed[j]) {
            fixedRow[j] = e.param[j];
            e.lower[j] = e.upper[j] = e.param[j];
        }
    }
}
}  // namespace

// Fills the newest record, so the element must already be counted. A kind outside 1 to 10 leaves
// the record as it was.
void CImpCircuit::InitElement(int kind) {
    if (kind < 1 || kind > 10) return;
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kind);
}

void CImpCircuit::InitResistor() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kResistor);
}
void CImpCircuit::InitCapacitor() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kCapacitor);
}
void CImpCircuit::InitInductor() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kInductor);
}
void CImpCircuit::InitWarburg() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kWarburg);
}
void CImpCircuit::InitCpe() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kCpe);
}
void CImpCircuit::InitOpenDiffusion() {
    InitKind(m_elements[m_nElementCount], m_fixedValues[m_nElementCount], kOpenDiffusion);
}

void CImpCircuit::Beep() {
    MessageBeep(0);
    if (m_nRearrangement != 0) Sleep(1000);
}

namespace {
// Removes an entry equal to the one after it; a run of three equal entries keeps two.
void TidyList(int32_t& count, int32_t* list) {
    if (count < 2 || count > 19) return;
    int limit = count, removed = 0;
    for (int j = 1; j < limit;) {
        if (list[j] == list[j + 1]) {
            for (int k = j + 1; k < 19; ++k) list[k] = list[k + 1];
            list[19] = 0;
            ++removed;
            // Moving on after a removal is what leaves a pair: in 5, 5, 5 the entry shifted into j
            // + 1 is not compared with j again. Equal entries that are not neighbours, as in 5, 7,
            // 5, stay.
            ++j;
            if (limit > 2)
                --limit;
            else
                break;
        } else {
            ++j;
        }
    }
    count -= removed;
}
}  // namespace

void CImpCircuit::RemoveRepeatedLinks() {
    for (int i = 2; i <= m_nElementCount; ++i) TidyList(m_elements[i].leftCount, m_elements[i].left);
    for (int i = 1; i <= m_nElementCount; ++i)
        TidyList(m_elements[i].rightCount, m_elements[i].right);
}

namespace {
// The sign of from picks the side: 3 appends to the right list of element 3, -3 to its left list.
// The stored value keeps the sign of to. A full list is left unchanged.
bool AppendLink(ImpElement* elements, int from, int to) {
    ImpElement& e = elements[from < 0 ? -from : from];
    int32_t& count = from < 0 ? e.leftCount : e.rightCount;
    int32_t* list = from < 0 ? e.left : e.right;
    if (count >= kMaxLinks) return false;
    list[++count] = to;
    return true;
}
}  // namespace

// Links both ends, then records the wire: Connect(1, -3) puts -3 in the right list of 1 and 1 in
// the left list of 3. Returns 0, with the counts unchanged, when a table or list is full.
int CImpCircuit::Connect(int a, int b) {
    if (m_nWireCount >= kMaxWires) return 0;
    if (!AppendLink(m_elements, a, b)) return 0;
    if (!AppendLink(m_elements, b, a)) {
        // The first end was already linked; lowering its count takes that entry back, so no
        // one-sided link remains.
        ImpElement& e = m_elements[a < 0 ? -a : a];
        --(a < 0 ? e.leftCount : e.rightCount);
        return 0;
    }
    ImpWire& w = m_wires[++m_nWireCount];
    std::memset(&w, 0, sizeof w);
    w.from = a;
    w.to = b;
    RouteWire(m_nWireCount);
    return 1;
}
