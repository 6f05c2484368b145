#pragma once
#include <vector>

class CEcDoc;

// The probe's values the document keeps: the potential offsets of the probe electrodes, the
// surface pattern, the approach curve's simulation and fit, and the piezo readings.
struct DocProbeState {
    float m_fProbeEOffset1 = 0, m_fProbeEOffset2 = 0;
    // The surface pattern a patterning run writes: 512 x 512 cells (row-major), allocated on
    // first use; empty means every cell off.
    std::vector<float> m_fPattern;
    // The approach-curve simulation and fit (probe): the curve in tip radii and io
    // units, tip radius (µm), RG ratio, current at infinite distance (A), substrate (0
    // insulator, 1 conductor), and the fitted Z of contact (µm).
    int m_bPacDimensionless = 1;
    float m_fPacTipRadius = 5, m_fPacTipRg = 5, m_fPacCurrentInf = 1e-9f;
    int m_iPacSubstrate = 0;
    float m_fPacOffset = 0;
    float m_fPiezoPosition[3] = {};
    int m_nPiezoRaw[3] = {}, m_nPiezoSecond[3] = {}, m_nPiezoChannel = 0;
    int m_nReplyBytes[4] = {};
};

DocProbeState& ProbeStateOf(CEcDoc& doc);
const DocProbeState& ProbeStateOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocProbeState& part);
const CEcDoc& DocOf(const DocProbeState& part);
