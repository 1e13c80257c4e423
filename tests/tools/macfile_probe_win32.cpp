// Stands in for the Macintosh file services' volume tool in the setup tests: appends
// each argument it was given, one a line, and an empty line to the file named by
// PLATEWELL_MACFILE_PROBE_LOG, and exits with the code in PLATEWELL_MACFILE_PROBE_EXIT
// (0 when unset), after sleeping PLATEWELL_MACFILE_PROBE_SLEEP milliseconds (when set).
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  char log[MAX_PATH] = "";
  if (GetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_LOG", log, sizeof log) > 0) {
    if (FILE* out = std::fopen(log, "ab")) {
      for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
      std::fprintf(out, "\n");
      std::fclose(out);
    }
  }
  char sleep[16] = "";
  if (GetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_SLEEP", sleep, sizeof sleep) > 0) Sleep(std::atoi(sleep));
  char code[16] = "";
  if (GetEnvironmentVariableA("PLATEWELL_MACFILE_PROBE_EXIT", code, sizeof code) > 0) return std::atoi(code);
  return 0;
}
