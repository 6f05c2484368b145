#pragma once
#include "results/Derive.h"

class CEcDoc;

// The document's own target: setup and data sets, acquisition, data and third arrays.
DeriveTarget DocumentTarget(CEcDoc& doc);
