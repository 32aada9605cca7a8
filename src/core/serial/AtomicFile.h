#pragma once
// Replacing a file so that it is never seen partly written.

#include <string>

// Writes bytes to a temporary file in the folder of path, flushes it to the disk and renames it
// over path (the old file's permissions are kept). False on any failure; path is then untouched
// and the temporary file removed.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);
