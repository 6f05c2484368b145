// Temporary files being written, known by name so that a program ended at its deadline
// (from a signal handler, where nothing else may run) leaves none of them behind, and a
// program killed outright (where no handler runs) has its leftovers removed at the next start.
#pragma once

#include <string>

// Notes a temporary file just created; returns its ticket, or -1 when none is free (the file
// is then only removed by its writer, as before). The note is also kept on disk, in the
// program folder, for as long as the file is being written.
int NotePendingFile(const std::string& path);
// The file was renamed into place or removed by its writer: it is no longer ours to remove.
void ForgetPendingFile(int ticket);
// Removes every noted file. Safe inside a signal handler: no allocation, no lock.
void RemovePendingFiles();
// Removes the temporary files that writers which are no longer running left noted on disk (a
// program killed during a save). Only a plain file of this user with a temporary file's name
// is removed; returns how many were.
int RemoveAbandonedFiles();
