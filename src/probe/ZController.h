#pragma once
#include <algorithm>
#include <cmath>

// The three-term height controller of the regulated probe runs: it acts on the ratio r of the
// reading to the set point, through its change (a), its deviation from 1 (b) and its second
// difference (c). A positive step moves the tip towards the surface; over a conductor the
// current rises as the tip comes closer, so the sign turns.
struct ZGains {
    float a, b, c;
};

// The Z-probe constant current run's gains on its largest height step G.
inline ZGains ZcccGains(float g) { return {g, g / 2, g / 100}; }

class ZController {
public:
    ZController(ZGains gains, bool conductor) : m_g(gains), m_sign(conductor ? -1.0f : 1.0f) {}
    // The newest reading joins the history (the ratio to the set point).
    void Push(float ratio)
    {
        m_r2 = m_r1;
        m_r1 = m_r;
        m_r = ratio;
    }
    // The step of the present history, within +-limit.
    float Step(float limit) const
    {
        const float d = m_g.a * (m_r - m_r1) + m_g.b * (m_r - 1) + m_g.c * (m_r - 2 * m_r1 + m_r2);
        return std::clamp(m_sign * d, -limit, limit);
    }

private:
    ZGains m_g;
    float m_sign;
    float m_r = 0, m_r1 = 0, m_r2 = 0;
};

// The constant-current runs' gains on their largest height step G: the change weighs twice
// the deviation, the second difference a fiftieth of it.
inline ZGains ConstantCurrentGains(float g) { return {2 * g, g, g / 50}; }
