/*
 * Holds a process-wide plot pointer that is never deleted here.
 */
#include "plot/ProbeSurface.h"

namespace {
ProbeSurface* g_probeSurface = nullptr;
}

ProbeSurface* TheProbeSurface() { return g_probeSurface; }
void InstallProbeSurface(ProbeSurface* plot) { g_probeSurface = plot; }
