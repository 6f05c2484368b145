// The input layout of a CV simulator: a block of "name: value" lines before the data.
#include <algorithm>
#include <cmath>

#include "export/ListData.h"
#include "platform/TextFormat.h"

void CListData::WriteDigiSimHeader(const DigiSimRun& listed) {
    // The file describes the segments it lists: a part of the run starts where its first
    // segment starts and runs that segment's way; the couples line counts the lines that
    // follow.
    const bool initialUp = m_fInitPN != 0;
    const long first = std::max(1L, listed.first);
    const bool positive = first % 2 == 1 ? initialUp : !initialUp;
    const float start = first == 1 ? m_fInitE : positive ? m_fLowE : m_fHighE;
    long cycles = 0;
    if (!listed.whole)
        cycles = listed.couples ? (listed.last - listed.first + 1) / 2 : 0;
    else if (std::isfinite(m_fSegments) && m_fSegments > -2147483648.0f && m_fSegments < 2147483520.0f)
        cycles = long(m_fSegments) / 2;
    const long couples = listed.couples;
    const char* lines[] = {"source program: DIGISIM WINDOWS", "program version: 3.05", "file type: CV", "",
                           "experimental parameters:"};
    for (const char* l : lines) m_szLine = l, EmitLine();
    m_szLine = Format("Estart (V): %.3f", double(start)), EmitLine();
    m_szLine = Format("Eswitch (V): %.3f", double(positive ? m_fHighE : m_fLowE)), EmitLine();
    m_szLine = Format("Eend (V): %.3f", double(positive ? m_fLowE : m_fHighE)), EmitLine();
    m_szLine = Format("v (V/s): %.3e", double(m_fScanRate)), EmitLine();
    m_szLine = "temperature (K): 298.2", EmitLine();
    m_szLine = "Ru (Ohms): 0", EmitLine();
    m_szLine = "Cdl (F): 0", EmitLine();
    m_szLine = Format("cycles: %ld", cycles), EmitLine();
    EmitLine();
    m_szLine = "experimental CV curve:", EmitLine();
    m_szLine = Format("number of E(V), I(A) couples: %ld", couples), EmitLine();
}
