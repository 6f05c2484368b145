#!/usr/bin/env python3
"""Makes the circuit simulator's reference fixtures with plain Python (complex arithmetic,
a nodal solve and a Levenberg-Marquardt least-squares fit written here), independent of the
program's code. Run once; the outputs are checked in."""
import cmath, math, random, struct

def f32(v):
    return struct.unpack('<f', struct.pack('<f', v))[0]

# ---- Randles spectra -------------------------------------------------------------------
def randles(p, w):
    rs, rct, cdl, y0 = p
    zw = (1 - 1j) / (y0 * math.sqrt(2 * w))
    a = rct + zw
    zc = 1 / (1j * w * cdl)
    return rs + a * zc / (a + zc)

def rc(p, w):
    rs, rct, cdl = p
    zc = 1 / (1j * w * cdl)
    return rs + rct * zc / (rct + zc)

def residuals(model, p, data):
    out = []
    for f, zr, zi in data:
        z = model(p, 2 * math.pi * f)
        m = math.hypot(zr, zi)
        out += [(z.real - zr) / m, (z.imag - zi) / m]
    return out

def objective(model, p, data):
    return sum(r * r for r in residuals(model, p, data))

def solve(A, b):
    n = len(b)
    M = [row[:] + [b[i]] for i, row in enumerate(A)]
    for c in range(n):
        piv = max(range(c, n), key=lambda r: abs(M[r][c]))
        M[c], M[piv] = M[piv], M[c]
        for r in range(c + 1, n):
            f = M[r][c] / M[c][c]
            for k in range(c, n + 1):
                M[r][k] -= f * M[c][k]
    x = [0] * n
    for r in range(n - 1, -1, -1):
        x[r] = (M[r][n] - sum(M[r][k] * x[k] for k in range(r + 1, n))) / M[r][r]
    return x

def levenberg(model, p, data):
    # Works on log-parameters so every value stays positive.
    q = [math.log(v) for v in p]
    lam = 1e-3
    f = lambda q: residuals(model, [math.exp(v) for v in q], data)
    r = f(q)
    cost = sum(v * v for v in r)
    for _ in range(500):
        J = []
        for k in range(len(q)):
            d = q[:]
            d[k] += 1e-7
            rk = f(d)
            J.append([(a - b) / 1e-7 for a, b in zip(rk, r)])
        A = [[sum(J[i][m] * J[j][m] for m in range(len(r))) for j in range(len(q))] for i in range(len(q))]
        g = [sum(J[i][m] * r[m] for m in range(len(r))) for i in range(len(q))]
        while True:
            Al = [[A[i][j] * (1 + lam if i == j else 1) for j in range(len(q))] for i in range(len(q))]
            step = solve(Al, [-v for v in g])
            qn = [a + b for a, b in zip(q, step)]
            rn = f(qn)
            cn = sum(v * v for v in rn)
            if cn < cost:
                lam = max(lam / 10, 1e-12)
                break
            lam *= 10
            if lam > 1e12:
                break
        if lam > 1e12 or abs(cost - cn) < 1e-16 * max(cost, 1e-300):
            if cn < cost:
                q, r, cost = qn, rn, cn
            break
        q, r, cost = qn, rn, cn
    return [math.exp(v) for v in q], cost

def spectrum(path, model, truth, noise, seed, title):
    rnd = random.Random(seed)
    freqs = [10 ** (5 - k / 10) for k in range(61)]
    data = []
    for f in freqs:
        z = model(truth, 2 * math.pi * f)
        data.append((f, z.real * (1 + noise * rnd.gauss(0, 1)), z.imag * (1 + noise * rnd.gauss(0, 1))))
    best, cost = levenberg(model, [v * 1.3 for v in truth], data)
    with open(path, 'w') as out:
        out.write('# %s: closed form in double, %g relative Gaussian noise on Z\' and Z\'\' '
                  '(random.Random(%d)), made by make_fixtures.py\n' % (title, noise, seed))
        out.write('# true ' + ' '.join('%.9g' % v for v in truth) + '\n')
        out.write('# lsq ' + ' '.join('%.9g' % v for v in best) + ' objective %.9g\n' % cost)
        for f, zr, zi in data:
            out.write('%.9g %.9g %.9g\n' % (f, zr, zi))

spectrum('randles-1pct.txt', randles, [20, 500, 20e-6, 1e-3], 0.01, 28,
         'Rs + [(Rct + W) | Cdl]')
spectrum('rc-1pct.txt', rc, [20, 500, 20e-6], 0.01, 29, 'Rs + (Rct | Cdl)')

# ---- Random networks --------------------------------------------------------------------
def element_record(name, kind, x, y, params, left, right):
    b = name.encode().ljust(12, b'\0')
    b += struct.pack('<iiii', kind, x, y, max(1, len(params)))
    p = (list(params) + [0] * 5)[:5]
    b += struct.pack('<5f', *p)
    b += struct.pack('<i', len(params))
    b += bytes(5) + bytes(3)
    b += struct.pack('<5f', *([1e-12] * 5)) + struct.pack('<5f', *([1e12] * 5))
    b += struct.pack('<ff', 0, 0)
    b += struct.pack('<i', len(left)) + struct.pack('<20i', *([0] + left + [0] * (19 - len(left))))
    b += struct.pack('<i', len(right)) + struct.pack('<20i', *([0] + right + [0] * (19 - len(right))))
    assert len(b) == 276
    return b

def wire_record(a, b):
    return struct.pack('<iii', a, b, 0) + bytes(168)

def impedance(kind, v, w):
    if kind == 1: return complex(v, 0)
    if kind == 2: return 1 / (1j * w * v)
    if kind == 3: return 1j * w * v
    return (1 - 1j) / (v * math.sqrt(2 * w))

def nodal(nodes, branches, w):
    # Node 0 the left terminal, node 1 the right terminal (reference).
    idx = {n: k for k, n in enumerate(n for n in range(nodes) if n != 1)}
    Y = [[0j] * len(idx) for _ in idx]
    for a, b, kind, v in branches:
        y = 1 / impedance(kind, v, w)
        for p, q in ((a, b), (b, a)):
            if p != 1:
                Y[idx[p]][idx[p]] += y
                if q != 1:
                    Y[idx[p]][idx[q]] -= y
    rhs = [0j] * len(idx)
    rhs[idx[0]] = 1
    return solve(Y, rhs)[idx[0]]

rnd = random.Random(2026)
freqs = [0.1, 10.0, 1000.0, 1e5, 1e7]
names = {1: 'R', 2: 'C', 3: 'L', 4: 'W'}
for case in range(20):
    count = 3 + case * 14 // 19
    nodes = 2 + max(1, count // 2)
    while True:
        branches = []
        for k in range(count):
            a, b = rnd.sample(range(nodes), 2)
            kind = rnd.choice([1, 1, 2, 3, 4])
            value = {1: 10 ** rnd.uniform(0, 4), 2: 10 ** rnd.uniform(-9, -4),
                     3: 10 ** rnd.uniform(-6, -2), 4: 10 ** rnd.uniform(-5, -2)}[kind]
            branches.append((a, b, kind, f32(value)))
        # Every node reached from the left terminal, the right terminal among them.
        seen, todo = {0}, [0]
        while todo:
            n = todo.pop()
            for a, b, _, _ in branches:
                for p, q in ((a, b), (b, a)):
                    if p == n and q not in seen:
                        seen.add(q)
                        todo.append(q)
        if len(seen) == nodes:
            break
    # Connectors at each node, joined in a chain of wires.
    at = {n: [] for n in range(nodes)}
    at[0].append(1)
    at[1].append(-2)
    for k, (a, b, _, _) in enumerate(branches):
        at[a].append(-(k + 3))
        at[b].append(k + 3)
    links = {}
    wires = []
    for n in range(nodes):
        c = at[n]
        for u, v in zip(c, c[1:]):
            wires.append((u, v))
            links.setdefault(u, []).append(v)
            links.setdefault(v, []).append(u)
    E = count + 2
    recs = [element_record('', 90, 300, 5000, [], [], links.get(1, [])),
            element_record('', 89, 9600, 5000, [], links.get(-2, []), [])]
    for k, (a, b, kind, v) in enumerate(branches):
        i = k + 3
        recs.append(element_record(names[kind], kind, 1000 + 400 * k, 2000 + 300 * (k % 10), [v],
                                   links.get(-i, []), links.get(i, [])))
    base = 'networks/net%02d' % case
    with open(base + '.imp', 'wb') as out:
        out.write(b'QEL_imp_sim' + struct.pack('<i', len(wires)))
        for u, v in wires:
            out.write(wire_record(u, v))
        out.write(struct.pack('<i', E + 1000))
        for r in recs:
            out.write(r)
    with open(base + '.txt', 'w') as out:
        out.write('# %d elements on %d nodes: nodal solve in double by make_fixtures.py; '
                  'f (Hz), Z\', Z\'\'\n' % (count, nodes))
        for f in freqs:
            z = nodal(nodes, branches, f32(2 * math.pi * f))
            out.write('%.9g %.12g %.12g\n' % (f, z.real, z.imag))
