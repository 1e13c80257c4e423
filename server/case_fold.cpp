/*
 * Holds the process-wide fold table, filled with Windows-1252 before main runs, and compares texts
 * by looking up each byte in a table the caller passes in.
 */
#include "server/case_fold.h"

#include <cstring>

namespace {

CaseFoldTable MakeDefaultFold() {
  CaseFoldTable table;
  BuildWindows1252CaseFold(&table);
  return table;
}

CaseFoldTable g_fold = MakeDefaultFold();

}  // namespace

void BuildWindows1252CaseFold(CaseFoldTable* table) {
  for (int c = 0; c < 256; ++c) table->upper[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) table->upper[c] = static_cast<uint8_t>(c - 32);
  for (int c = 224; c <= 254; ++c) {
    // 247 - 32 is 215, the multiplication sign, so folding 247 would make two different signs
    // equal.
    if (c != 247) table->upper[c] = static_cast<uint8_t>(c - 32);
  }
  table->upper[154] = 138;
  table->upper[156] = 140;
  table->upper[158] = 142;
  table->upper[255] = 159;
}

const CaseFoldTable& GetCaseFold() { return g_fold; }

void SetCaseFold(const CaseFoldTable& table) { g_fold = table; }

bool FoldEqualsN(const CaseFoldTable& fold, const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Plain char may be signed, and a byte above 127 would then index before the table.
    const uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
    if (fold.upper[x] != fold.upper[y]) return false;
    // Stops at the terminator, so bytes behind the end of a text are not read even when n is
    // larger.
    if (x == 0 || y == 0) return x == y;
  }
  return true;
}

bool FoldEquals(const CaseFoldTable& fold, const char* a, const char* b) {
  const size_t n = std::strlen(a);
  return std::strlen(b) == n && FoldEqualsN(fold, a, b, n);
}

bool FoldStartsWith(const CaseFoldTable& fold, const char* text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return std::strlen(text) >= n && FoldEqualsN(fold, text, prefix, n);
}
