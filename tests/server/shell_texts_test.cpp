// Texts the program shell writes: its history lines, the language texts the
// configuration store asks for by key name, and its time values.
#include <gtest/gtest.h>

#include <string>

#include "base/civil_time.h"
#include "base/language_strings.h"
#include "server/language_key_lookup.h"
#include "server/shell_clock.h"
#include "server/shell_history_lines.h"

namespace {

// A wait of 0 minutes leaves out the WAIT part altogether instead of printing WAIT 0 MIN. The
// stamp is copied as given, so its format is the caller's business.
TEST(ShellHistoryLines, StampTwoBlanksAndTheText) {
  const char* stamp = "Sun 12/27/2026 22:15";
  char line[kShellHistoryLineBytes];
  FormatStartedLine(stamp, line, sizeof line);
  EXPECT_STREQ(line, "Sun 12/27/2026 22:15  *** Platewell Started ***");
  struct Case {
    int minutes;
    const char* line;
  } cases[] = {
      {0, "Sun 12/27/2026 22:15  *** Platewell Restarted ***"},
      {5, "Sun 12/27/2026 22:15  *** Platewell Restarted ***  WAIT 5 MIN"},
      {10, "Sun 12/27/2026 22:15  *** Platewell Restarted ***  WAIT 10 MIN"},
  };
  for (const Case& c : cases) {
    FormatRestartedLine(stamp, c.minutes, line, sizeof line);
    EXPECT_STREQ(line, c.line) << c.minutes;
  }
}

// Of the 40 bytes one goes to the NUL, leaving 39 characters of stamp and none of the message.
// Building the string from the buffer relies on that NUL being there.
TEST(ShellHistoryLines, ALongStampIsCutToTheBuffer) {
  const std::string stamp(500, 's');
  char line[40];
  FormatRestartedLine(stamp.c_str(), 5, line, sizeof line);
  EXPECT_EQ(std::string(line), std::string(39, 's'));
}

// Names must match exactly: another case or a trailing blank is enough to miss. Null and empty
// names count as missing too and give the caller's default.
TEST(LanguageTextsByName, KeysOfTheTableGiveTheirTextOthersTheDefault) {
  LanguageKey key;
  ASSERT_TRUE(FindLanguageKey("IDS_BADCHANNEL", &key));
  EXPECT_EQ(key, IDS_BADCHANNEL);
  ASSERT_TRUE(FindLanguageKey("IDS_AREYOUSURE", &key));
  EXPECT_EQ(key, IDS_AREYOUSURE);
  EXPECT_STREQ(LanguageTextByName("IDS_QUITPROG", "other"), LanguageText(IDS_QUITPROG));
  EXPECT_STREQ(LanguageTextByName("IDS_QUITPROG", "other"), "Quit program");
  struct Case {
    const char* name;
  } missing[] = {{"IDS_CONFIGKEPTAS"}, {"ids_quitprog"}, {"IDS_QUITPROG "}, {""}, {nullptr}};
  for (const Case& c : missing) {
    EXPECT_FALSE(FindLanguageKey(c.name, &key)) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(LanguageTextByName(c.name, "English"), "English") << (c.name ? c.name : "(null)");
  }
}

TEST(LanguageTextsByName, EveryKeyOfTheTableIsFound) {
  for (int i = 0; i < kLanguageKeyCount; ++i) {
    LanguageKey key;
    ASSERT_TRUE(FindLanguageKey(kLanguageKeys[i].key, &key)) << kLanguageKeys[i].key;
    // Compares names rather than positions, so a name listed twice would still pass. The key found
    // serves as an index, which ties the key values to the order of the table.
    EXPECT_STREQ(kLanguageKeys[key].key, kLanguageKeys[i].key);
  }
}

// A clock at a fixed UTC moment in a zone `offsetMinutes` east of UTC.
class FixedClock : public DateClock {
 public:
  FixedClock(uint64_t utc, int offsetMinutes) : utc_(utc), offset_(offsetMinutes) {}
  uint64_t GetUtcNow() const override { return utc_; }
  uint64_t UtcToLocal(uint64_t utc) const override {
    // A negative offset becomes a huge unsigned number here, but the sum wraps around to the right
    // earlier moment. With -300 the result is five hours before UTC.
    return utc + static_cast<int64_t>(offset_) * 60 * static_cast<int64_t>(kFileTimeUnitsPerSecond);
  }

 private:
  uint64_t utc_;
  int offset_;
};

uint64_t At(int year, int month, int day, int hour, int minute, int second) {
  return CivilToFileTime(CivilTime{year, month, day, hour, minute, second, 0, 0});
}

// 23:59:58 plus 90 minutes is 01:29:58 on the next day, which carries over into day, month and
// year. The stamp has 19 characters, so 20 bytes hold it with its NUL.
TEST(ShellClock, StampOfTheLocalTime) {
  char stamp[20];
  FormatConfigurationStamp(FixedClock(At(2026, 12, 31, 23, 59, 58), 90), stamp);
  EXPECT_STREQ(stamp, "2027-01-01 01_29_58");
  FormatConfigurationStamp(FixedClock(At(2026, 3, 4, 5, 6, 7), 0), stamp);
  EXPECT_STREQ(stamp, "2026-03-04 05_06_07");
}

// The offsets of 330 and -300 minutes would shift the results if local time were used. A moment
// before 1970 gives 0, not -3600.
TEST(ShellClock, SecondsSince1970AreUtc) {
  EXPECT_EQ(UnixSeconds(FixedClock(At(1970, 1, 1, 0, 0, 0), 330)), 0);
  EXPECT_EQ(UnixSeconds(FixedClock(At(2026, 12, 27, 0, 0, 0), -300)), 1798329600);
  EXPECT_EQ(UnixSeconds(FixedClock(At(1969, 12, 31, 23, 0, 0), 0)), 0);
}

}  // namespace
