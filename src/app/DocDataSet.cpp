/*
 * Snapshots what identifies the held data and its fit, and lends the stored arrays out for a
 * temporary derivation.
 */
#include "app/DocDataSet.h"

#include <algorithm>
#include <vector>

#include "app/DisplayFields.h"

DocDataSet::Stamp DocDataSet::CurrentStamp() const {
    return {m_nDataGeneration, m_fitResult, Disp::FittedData(m_data), Disp::SimulatedData(m_data),
            m_fitError, m_cvFitError};
}

void DocDataSet::WithStandInValues(const std::function<void(const StoredValues&)>& write,
                                   const std::function<void()>& use) {
    const long n = std::max(m_nCapacity, 0);
    // Without capacity or either array, neither callback runs.
    if (n == 0 || !m_pAcqX || !m_pAcqY) return;
    float* const x = m_pAcqX.get();
    float* const y = m_pAcqY.get();
    const std::vector<float> keptX(x, x + n), keptY(y, y + n);
    write({x, y, m_nCapacity});
    use();
    // Writes through the pointers taken at the start, so neither callback may replace the stored
    // arrays.
    std::copy(keptX.begin(), keptX.end(), x);
    std::copy(keptY.begin(), keptY.end(), y);
}
