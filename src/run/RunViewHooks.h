#pragma once

// Fills the view's run hook: the paint that starts a run executes it.
void RegisterRunViewHooks();
