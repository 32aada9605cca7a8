#pragma once
// The program's own choices kept per user (not in the port settings file, whose lines are a
// fixed format): an ini file in the user's configuration folder.

// Whether reads go packed, several variables a request; off until the operator turns it on.
bool LoadPackedExchange();
void SavePackedExchange(bool packed);
