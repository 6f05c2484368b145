#pragma once
#include <string>

// The probe runs against the in-process instrument's tip; the number of figures out of range.
int CheckPac(const std::string& substrate, double gapUm, const std::string& csv);
int CheckSpc(const std::string& csv);
int CheckSecm(const std::string& csv);
int CheckPsc(const std::string& csv);
int CheckZccc(const std::string& csv);
int CheckPscImp(const std::string& csv);
int CheckPscCimp(const std::string& csv);
