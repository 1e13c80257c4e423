#include <windows.h>

#include "server/case_fold.h"

void InstallSystemCaseFold() {
  CaseFoldTable table;
  table.upper[0] = 0;
  char bytes[255];
  for (int c = 1; c < 256; ++c) bytes[c - 1] = static_cast<char>(c);
  CharUpperBuffA(bytes, sizeof bytes);
  for (int c = 1; c < 256; ++c) {
    const uint8_t upper = static_cast<uint8_t>(bytes[c - 1]);
    // A byte whose upper case would be NUL or another control character keeps itself.
    table.upper[c] = upper >= 32 || upper == c ? upper : static_cast<uint8_t>(c);
  }
  SetCaseFold(table);
}
