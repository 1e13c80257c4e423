// Roles a test executable plays when a test starts it again as a child process.
#pragma once

// Runs the child role named on the command line and returns its exit code, or -1
// when the command line names none.
int RunChildMode(int argc, char** argv);
