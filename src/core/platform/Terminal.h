#pragma once
// Whether a person watches a program's output: a progress line is drawn only on a terminal
// (a console on Windows), never into a file or a pipe.

// Whether the standard error stream is a terminal.
bool StandardErrorIsTerminal();
