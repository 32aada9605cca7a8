#pragma once
// The .daf writer: a store's captions, column line and records as an archive file.

#include "archive/DeviceArchive.h"

#include <string>

// Writes the store as SaveToFile describes, replacing an existing file atomically; false (old
// file intact) with the reason in why when given.
bool WriteDafFile(const TDeviceArchive& store, const std::string& fileName, std::string* why);
