#pragma once
// CSV fields for the files and output the system writes.

#include <string>

// The text as one CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line
// break, or starts or ends with a space.
std::string CsvField(const std::string& text);
