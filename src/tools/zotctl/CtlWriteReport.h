#pragma once
// How zotctl reports a confirmed write (write, sync-clock, config restore): what the unit
// holds on standard output, each item it did not take on standard error, and the exit status.

#include "CtlCommand.h"

#include "device/ConfirmedWrite.h"

#include <string>

// Exit statuses of a write besides 0 (every written value confirmed), 1 (the unit stopped
// answering) and 2 (refused input).
inline constexpr int ExitNotTaken = 3;

// Prints the values the unit answered; one stderr line for each item not taken ("NAME: sent
// 'X', the unit kept 'Y'") or answered "@@". Returns 0 or ExitNotTaken. Throws ECtlUsage for a
// refused value and ECtlFailure, naming the items that reached the unit, when the write
// stopped part-way.
int ReportWrite(TCtlContext& context, const TWriteOutcome& outcome, const std::string& doing);

// The value of NAME typed on the command line, checked and in code page 1251; ECtlUsage when
// it cannot be sent.
std::string SendableValue(const std::string& name, const std::string& utf8);
