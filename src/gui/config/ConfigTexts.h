#pragma once
// The operator's words for configuration files: why a file was not loaded (naming its line),
// which group a read did not get, and what a restore did to each row of a comparison.

#include "device/ConfigFile.h"
#include "device/ConfirmedWrite.h"

#include <QString>
#include <string>

// The file dialogs' filter (code page 1251 pairs, as the archive's dialogs take them) and the
// default extension.
std::string ConfigFileFilter();
std::string ConfigFileDefaultExt();

// Why the file was not loaded, with the line; nothing was written.
QString ConfigLoadErrorText(const TConfigLoadError& error);
// The sub-page caption of a configuration group ("net" "Настройки", ...); "серийный номер" for
// SERIALN.
QString ConfigGroupCaption(const std::string& key);
// The result of one written row: "подтверждено", "не принято, в приборе «…»", "нет ответа",
// "не отправлено".
QString WrittenRowText(const TWrittenItem& item);
