/*
 * Lays out a dialog whose check boxes and radio pairs are each given the address of the member
 * holding their setting.
 */
#include "run/Other.h"

COther::COther() : Dialog(0, "Other Controls") {
    AddCheck("Fan On during Run", 450, &m_bFanOnDuringRun, 1);
    AddCheck("Fan On between Runs", 452, &m_bFanOnBetweenRuns, 2);
    AddRadio({"Off at High Sensitivity", "On All Times"}, {201, 202}, &m_nStaticDischarge, 3)
        .group = "WE Static Discharge Protection";
    AddRadio({"Off", "On"}, {203, 204}, &m_nSpectrometer, 4).group = "Spectrometer Control";
}
