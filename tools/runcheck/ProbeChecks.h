#pragma once
#include <string>

// The probe runs against the in-process instrument's tip; the number of figures out of range.
int CheckPac(const std::string& substrate, double gapUm, const std::string& csv);
int CheckSpc(const std::string& csv);
int CheckSecm(const std::string& csv);
int CheckPsc(const std::string& csv);
int CheckZccc(const std::string& csv);
int CheckSecmConstantCurrent(const std::string& csv);
int CheckPscConstantCurrent(const std::string& csv);
int CheckSisecm(const std::string& csv);
// The impedance images (secm-imp, secm-cimp): -1 for any other name.
int RunProbeImpedanceImageCheck(const std::string& name, const std::string& csv);
int CheckPscImp(const std::string& csv);
int CheckPscCimp(const std::string& csv);
