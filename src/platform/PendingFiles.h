// Temporary files being written, known by name so that a program ended at its deadline
// (from a signal handler, where nothing else may run) leaves none of them behind.
#pragma once

#include <string>

// Notes a temporary file just created; returns its ticket, or -1 when none is free (the file
// is then only removed by its writer, as before).
int NotePendingFile(const std::string& path);
// The file was renamed into place or removed by its writer: it is no longer ours to remove.
void ForgetPendingFile(int ticket);
// Removes every noted file. Safe inside a signal handler: no allocation, no lock.
void RemovePendingFiles();
