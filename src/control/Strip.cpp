/*
 * Builds the stripping dialog by tying each control to a member; it adds no handlers, so the base
 * class does the rest.
 */
#include "control/Strip.h"

CStrip::CStrip() : Dialog(249, "Stripping Control") {
    AddCheck("&Purge During Depostion", 322, &m_purgeDuringDeposition, 1);
    AddCheck("&Stir During Deposition", 329, &m_stirDuringDeposition, 2);
    AddCheck("Stripping &Mode Enabled", 344, &m_strippingMode, 3);
    AddFloat("Deposition &E (V)", 341, &m_depositionE, 4, -10, 10);
    AddFloat("Deposition &Time (sec)", 342, &m_depositionTime, 5, 0, 100000);
    // The member holds the button's position: 0 for the first, 1 for the second.
    AddRadio({"&Initial E", "&Deposition E"}, {201, 202}, &m_depositionPotentialChoice, 6)
        .group = "Deposition Potential";
    AddRadio({"&Initial E", "&Quiet E"}, {203, 204}, &m_quietPotentialChoice, 7).group =
        "Quiet Potential";
    AddFloat("Quiet E (V)", 1191, &m_quietE, 8, -10, 10);
}
