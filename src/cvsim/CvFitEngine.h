#pragma once

// The document's CV fitting engine: a fitting-in-progress flag and a stop request.
class CCvFitEngine {
public:
    CCvFitEngine() = default;
    ~CCvFitEngine() = default;
    int m_bFitting = 0;
    int m_bStopRequest = 0;
};

// Number of CV fitting calls in progress (0 when none).
extern int g_nCvFitDepth;
