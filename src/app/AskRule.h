#pragma once

class CEcDoc;

// A handler asks its command's rule, the one the menu greys from, before it acts: false
// when the rule refuses, and then the rule's reason has been shown. No handler keeps a
// condition of its own and returns without a word.
bool RuleLetsAct(CEcDoc& doc, int id);

// Why no file opens into a window now (a run holds the instrument, the circuit editor or the
// simulation tool bar holds the program), or nullptr when one may: File > Open, the recent
// files and every road that opens a data file read this one answer.
const char* WhyNoFileOpens();
