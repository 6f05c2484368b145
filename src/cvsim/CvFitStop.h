#pragma once

// Lets Stop Run stop the document's CV fit while one is in progress.
void RegisterCvFitStop();
