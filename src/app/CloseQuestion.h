#pragma once

class CEcDoc;

// The question a document with unsaved data asks before it closes (when the override warning
// is on): IDYES closes it, IDNO keeps it open, IDCANCEL keeps it open and stops whatever was
// closing it (Exit leaves every window as it was). IDYES when nothing needs asking.
int CloseQuestion(const CEcDoc& doc);
