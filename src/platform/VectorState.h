#pragma once

// Puts the upper halves of the processor's vector registers back in their clean state. Code
// that used 256-bit registers and returned without clearing them (some libraries do) leaves
// every later call of the maths library's AVX routines paying a state switch on entry and on
// return, about ten times their own cost; numeric loops call this before their work. It
// changes no value the program holds and does nothing on processors without AVX.
void ClearUpperVectorState();
