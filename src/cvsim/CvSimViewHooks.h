#pragma once

// Fills the view's CV simulation and CV fit hooks.
void RegisterCvSimViewHooks();
