#pragma once
// A folder's registrar binds its menu commands: to a command function of the folder over the
// document, or to a handler of a document part, run with the parts its signature names. An id
// the document's table lacks binds nothing.
#include "app/EcDoc.h"

inline void Bind(CEcDoc& doc, int id, void (*handler)(CEcDoc&)) {
    if (CommandEntry* e = doc.Commands().Find(id)) e->handler = [&doc, handler] { handler(doc); };
}

template <class Part, class... Parts>
void Bind(CEcDoc& doc, int id, void (Part::*handler)(Parts&...)) {
    if (CommandEntry* e = doc.Commands().Find(id)) e->handler = [&doc, handler] { doc.Call(handler); };
}
