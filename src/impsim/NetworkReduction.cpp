#include <algorithm>
#include <cmath>
#include <complex>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {

// Extended precision: a nearly shorted branch beside large ones makes the system stiff.
using Cx = std::complex<long double>;
constexpr int kConnectors = 2 * kMaxElement + 1;  // -19..19
constexpr int kMaxNodes = kConnectors;

struct Nodes {
    int parent[kConnectors];
    int E;
    explicit Nodes(int elements) : E(elements) {
        for (int i = 0; i < kConnectors; ++i) parent[i] = i;
    }
    int Find(int c) {
        int i = c + E;
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
};

bool Valid(int c, int E) { return c != 0 && c >= -E && c <= E; }

bool Open(const ImpElement& e) { return e.zRe >= 1e20f && e.zIm >= 1e20f; }

// Solves Y v = i in place by Gaussian elimination with partial pivoting; false when singular.
bool Solve(Cx (&Y)[kMaxNodes][kMaxNodes], Cx* v, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(Y[r][col]) > std::abs(Y[pivot][col])) pivot = r;
        if (!(std::abs(Y[pivot][col]) > 0)) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(Y[col][k], Y[pivot][k]);
            std::swap(v[col], v[pivot]);
        }
        for (int r = col + 1; r < n; ++r) {
            const Cx m = Y[r][col] / Y[col][col];
            if (m == 0.0L) continue;
            for (int k = col; k < n; ++k) Y[r][k] -= m * Y[col][k];
            v[r] -= m * v[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        for (int k = r + 1; k < n; ++k) v[r] -= Y[r][k] * v[k];
        v[r] /= Y[r][r];
    }
    return true;
}

}  // namespace

// The impedance between the terminals, found by a complex nodal solve over the element
// impedances: the link lists join connectors into nodes, an element of exactly zero impedance
// joins its two nodes and one with both parts at 1e20 or more is open. Terminals that no path
// joins give the open-circuit value.
void CImpCircuit::ReduceCircuit() {
    const int E = std::min(m_nElementCount, kMaxElement);
    m_circuitRe = m_circuitIm = kOpen;
    if (m_elements[1].rightCount < 1 || m_elements[2].leftCount < 1) return;

    Nodes nodes(E);
    for (int i = 1; i <= E; ++i) {
        const ImpElement& e = m_elements[i];
        for (int k = 1; k <= std::min(e.leftCount, kMaxLinks); ++k)
            if (Valid(e.left[k], E)) nodes.Join(-i, e.left[k]);
        for (int k = 1; k <= std::min(e.rightCount, kMaxLinks); ++k)
            if (Valid(e.right[k], E)) nodes.Join(i, e.right[k]);
    }
    // Branches: user elements wired on both sides; a dangling element carries no current.
    int branch[kMaxRecords], nb = 0;
    for (int i = 3; i <= E; ++i) {
        const ImpElement& e = m_elements[i];
        if (e.leftCount < 1 || e.rightCount < 1 || Open(e)) continue;
        if (e.zRe == 0 && e.zIm == 0)
            nodes.Join(-i, i);
        else
            branch[nb++] = i;
    }
    const int a = nodes.Find(1), b = nodes.Find(-2);
    if (a == b) {
        m_circuitRe = m_circuitIm = 0;
        return;
    }
    // Nodes reachable from the left terminal; the right terminal is the reference.
    int index[kConnectors];
    for (int& v : index) v = -1;
    bool reached[kConnectors] = {};
    reached[a] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < nb; ++k) {
            const int p = nodes.Find(-branch[k]), q = nodes.Find(branch[k]);
            if (reached[p] != reached[q]) {
                reached[p] = reached[q] = true;
                grew = true;
            }
        }
    }
    if (!reached[b]) return;
    int n = 0;
    for (int i = 0; i < kConnectors; ++i)
        if (reached[i] && i != b && nodes.parent[i] == i) index[i] = n++;

    static thread_local Cx Y[kMaxNodes][kMaxNodes];
    Cx v[kMaxNodes];
    for (int r = 0; r < n; ++r) {
        v[r] = 0;
        for (int c = 0; c < n; ++c) Y[r][c] = 0;
    }
    for (int k = 0; k < nb; ++k) {
        const ImpElement& e = m_elements[branch[k]];
        const int p = index[nodes.Find(-branch[k])], q = index[nodes.Find(branch[k])];
        if (!reached[nodes.Find(branch[k])]) continue;
        const Cx y = 1.0L / Cx(e.zRe, e.zIm);
        if (p >= 0) Y[p][p] += y;
        if (q >= 0) Y[q][q] += y;
        if (p >= 0 && q >= 0) {
            Y[p][q] -= y;
            Y[q][p] -= y;
        }
    }
    v[index[a]] = 1.0L;
    if (!Solve(Y, v, n)) return;
    const Cx z = v[index[a]];
    m_circuitRe = float(z.real());
    m_circuitIm = float(z.imag());
}
