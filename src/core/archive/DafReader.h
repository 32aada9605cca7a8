#pragma once
// The .daf reader: an archive file's captions, column line and records into a store.

#include "archive/DeviceArchive.h"

#include <string>

// Fills store, empty before, with the archive file's columns and records as LoadFromFile
// describes; cutRecord is the number of a record cut at the end of the file (left out), 0 when
// the file ended with a whole record. Throws EFileFormatError (the reason in its message) when
// the file cannot be read or is not an archive, std::bad_alloc when it does not fit in memory.
void ReadDafFile(const std::string& fileName, TDeviceArchive& store, int32_t& cutRecord);
