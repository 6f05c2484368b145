#pragma once

// Sets the CV fit's steps in the folders below (a loaded fit's results shown again).
void RegisterCvFitSteps();
