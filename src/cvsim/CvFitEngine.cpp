#include "cvsim/CvFitEngine.h"

int g_nCvFitDepth = 0;
