#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "server/file_dialog_kinds.h"

namespace {

// The bytes of a literal with its embedded NULs; the compiler's closing NUL is the
// empty string that ends a filter list.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N);
}

std::string Filter(int kind, bool* has) {
  char buffer[kFileDialogFilterSize];
  std::memset(buffer, 'x', sizeof buffer);
  *has = BuildFileDialogFilter(kind, buffer);
  // Up to and including the empty string that ends the list.
  size_t end = 0;
  while (end + 1 < sizeof buffer && !(buffer[end] == 0 && buffer[end + 1] == 0)) ++end;
  for (size_t i = end; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0) << "kind " << kind << " byte " << i;
  return std::string(buffer, end + 2);
}

TEST(FileDialogKinds, FilterPairsEndInAnEmptyString) {
  struct Case {
    int kind;
    std::string expect;
    const char* extension;
  } cases[] = {
      {1, Bytes("(*.SCD)\0*.scd\0(*.*)\0*.*\0"), "scd"},
      {2, Bytes("(*.PGP)\0*.pgp\0(*.*)\0*.*\0"), "pgp"},
      {3, Bytes("(*.*)\0*.*\0"), nullptr},
  };
  for (const Case& c : cases) {
    bool has = false;
    EXPECT_EQ(Filter(c.kind, &has), c.expect) << "kind " << c.kind;
    EXPECT_TRUE(has);
    if (c.extension) {
      EXPECT_STREQ(FileDialogDefaultExtension(c.kind), c.extension);
    } else {
      EXPECT_EQ(FileDialogDefaultExtension(c.kind), nullptr);
    }
  }
}

TEST(FileDialogKinds, KindsWithoutPairsGetNoFilter) {
  for (int kind : {0, 4, 5, 99, -1}) {
    bool has = true;
    char buffer[kFileDialogFilterSize];
    std::memset(buffer, 'x', sizeof buffer);
    has = BuildFileDialogFilter(kind, buffer);
    EXPECT_FALSE(has) << kind;
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0')) << kind;
    EXPECT_EQ(FileDialogDefaultExtension(kind), nullptr) << kind;
  }
}

}  // namespace
