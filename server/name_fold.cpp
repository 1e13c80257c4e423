/*
 * Compares text ignoring case by mapping each byte through one shared table, g_fold. The table
 * holds the Windows-1252 folding from the start, so comparisons work before SetNameFoldTable
 * replaces it.
 */
#include "server/name_fold.h"

#include <array>
#include <cstring>

namespace {

using FoldTable = std::array<uint8_t, 256>;

constexpr FoldTable MakeWindows1252Fold() {
  FoldTable fold{};
  for (int c = 0; c < 256; ++c) fold[c] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) fold[c] = static_cast<uint8_t>(c - 32);
  for (int c = 224; c <= 254; ++c) {
    // Accented small letters lie 32 above their capitals, as 233 to 201; 247 is the division sign,
    // not a letter.
    if (c != 247) fold[c] = static_cast<uint8_t>(c - 32);
  }
  // These four letters do not follow the distance of 32, so each is set singly.
  fold[154] = 138;
  fold[156] = 140;
  fold[158] = 142;
  fold[255] = 159;
  return fold;
}

constexpr FoldTable kWindows1252Fold = MakeWindows1252Fold();
FoldTable g_fold = kWindows1252Fold;

}  // namespace

void SetNameFoldTable(const uint8_t table[256]) {
  if (!table) {
    g_fold = kWindows1252Fold;
    return;
  }
  std::memcpy(g_fold.data(), table, g_fold.size());
  g_fold[0] = 0;
}

uint8_t FoldNameChar(uint8_t c) { return g_fold[c]; }

bool FoldedEqual(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // A NUL does not end the comparison, which lets FoldedContains search bytes that hold NULs.
    if (g_fold[static_cast<uint8_t>(a[i])] != g_fold[static_cast<uint8_t>(b[i])]) return false;
  }
  return true;
}

bool FoldedEqual(const char* a, const char* b) {
  const size_t length = std::strlen(a);
  return length == std::strlen(b) && FoldedEqual(a, b, length);
}

bool FoldedContains(const uint8_t* bytes, size_t length, const char* word) {
  const size_t wordLength = std::strlen(word);
  if (wordLength == 0 || wordLength > length) return false;
  for (size_t at = 0; at + wordLength <= length; ++at) {
    if (FoldedEqual(reinterpret_cast<const char*>(bytes) + at, word, wordLength)) return true;
  }
  return false;
}
