#include <windows.h>

#include "server/name_fold.h"

void InstallSystemNameFold() {
  uint8_t table[256];
  for (int c = 0; c < 256; ++c) table[c] = static_cast<uint8_t>(c);
  // One character at a time: the platform's upper-casing of the user's code page.
  for (int c = 1; c < 256; ++c) {
    char one = static_cast<char>(c);
    CharUpperBuffA(&one, 1);
    table[c] = static_cast<uint8_t>(one);
  }
  SetNameFoldTable(table);
}
