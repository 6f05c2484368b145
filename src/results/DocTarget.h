#pragma once
#include "results/Derive.h"

struct DocDataSet;

// The data set's own target: setup and data sets, acquisition, data and third arrays, and the
// parts its derivation writes (DocDataSet::m_derivation).
DeriveTarget DocumentTarget(DocDataSet& set);
// Points a target at the parts the data set's derivation writes besides it.
void BindDerivationParts(DeriveTarget& t, DocDataSet& set);
