/*
 * Checks whether a text can stand in for a reference as a printf format, which needs the same
 * arguments in the same order. Each test runs a table of pairs through FormatConversionsMatch.
 */
#include <gtest/gtest.h>

#include "base/format_conversions.h"

namespace {

struct FormatCase {
  const char* text;
  const char* reference;
  int match;
};

// Flags, widths, fixed precisions and the words around a conversion do not count, since they take
// no argument.
TEST(FormatConversions, SameArgumentsInTheSameOrderMatch) {
  const FormatCase cases[] = {
      {"Fichier %s", "File %s", 1},
      {"%d Dateien", "%i files", 1},
      {"%x", "%u", 1},
      {"%5.2f %s", "%f %s", 1},
      {"%-10s|%+03d", "%s %d", 1},
      {"100%% fertig", "100%% done", 1},
      {"kein Format", "no format", 1},
      {"%ld", "%li", 1},
      {"%*d", "%d %d", 1},  // the star takes an int of its own
      {"%.*s", "%d %s", 1},
      {"% o", "%d", 1},
      {"%c", "%d", 1},  // a char argument is passed as an int
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatConversionsMatch(c.text, c.reference), c.match) << c.text;
}

// Length modifiers count: %ld against %d fails even where long and int have the same size.
TEST(FormatConversions, DifferentArgumentsDoNotMatch) {
  const FormatCase cases[] = {
      {"%d", "%s", 0},  {"%s %s", "%s", 0}, {"%s", "%s %s", 0}, {"%d %s", "%s %d", 0},
      {"%f", "%d", 0},  {"%ld", "%d", 0},   {"%lld", "%ld", 0}, {"%Lf", "%f", 0},
      {"%ls", "%s", 0}, {"%p", "%s", 0},    {"%*s", "%s", 0},   {"100% sure", "sure", 0},  // "% s" is a conversion
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatConversionsMatch(c.text, c.reference), c.match) << c.text;
}

// Even identical texts give 0 here; %n, for one, writes through its argument.
TEST(FormatConversions, DangerousOrBrokenConversionsNeverMatch) {
  const FormatCase cases[] = {
      {"%n", "%n", 0},  {"%1$s", "%1$s", 0}, {"50%", "50%", 0}, {"%q", "%q", 0},
      {"%hs", "%s", 0}, {"%lp", "%p", 0},    {"%hf", "%f", 0},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatConversionsMatch(c.text, c.reference), c.match) << c.text;
}

}  // namespace
