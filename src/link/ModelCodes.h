#pragma once

// The model-code byte a handshake announces for a model number; 0 for an unknown model.
int ModelCode(int model);
