// The status block as the engine writes it for the Activity page, and the events that
// go out with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/configuration_access.h"
#include "server/engine_events.h"
#include "server/engine_status.h"
#include "tests/support/configuration_test_base.h"

namespace {

// What the page would see at each event: the event, the percent sent with it, and the
// status block's last event and percent at that moment.
struct Seen {
  int event;
  int percent;
  int lastEvent;
  int statusPercent;
};
// The event sink is a plain function without a context argument, so what it sees goes into a
// global, which SetUp empties for each test.
std::vector<Seen> g_seen;

// Copies the values while the event is still being sent. That makes the order visible: if the
// status were stored first, lastEvent would already equal event here.
void RecordEvent(ConfigurationBlock* block, int event) {
  g_seen.push_back({event, block->progressPercent, block->status.lastEvent, block->status.percent});
}

// Raw field access by the documented offsets of the block and the status block.
constexpr size_t kProgressAt = 70044, kStatusAt = 70056, kInputPathAt = 70408 + 350, kOutputPathAt = 70408 + 700;

// Gives each test a newly loaded block and routes its events to RecordEvent. The sink is removed
// before the base class tears down, so nothing is recorded after the test.
class EngineStatus : public ConfigurationTestBase {
 protected:
  void SetUp() override {
    ConfigurationTestBase::SetUp();
    ASSERT_EQ(kConfigurationNew, Load(""));
    g_seen.clear();
    SetEngineEventSink(RecordEvent);
  }
  void TearDown() override {
    SetEngineEventSink(nullptr);
    ConfigurationTestBase::TearDown();
  }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(block_); }
  // Clears the whole 350-byte field first, so no rest of a longer earlier path remains. A path of
  // 350 characters or more fills the field and leaves no terminator, which the long path test
  // relies on.
  void PutPath(size_t at, const std::string& path) {
    std::memset(Bytes() + at, 0, 350);
    std::memcpy(Bytes() + at, path.data(), path.size() < 350 ? path.size() : 350);
  }
  // Each status text has 165 bytes. The bounded length keeps a text without a terminator from
  // running on into the next field.
  std::string StatusText(size_t offset) {
    const char* text = reinterpret_cast<const char*>(Bytes() + kStatusAt + offset);
    return std::string(text, strnlen(text, 165));
  }
  // The two texts end at 2 x 165 = 330, and the 32-bit words start at the next multiple of 4:
  // percent at 332, the mode codes at 336 and 340, the last event at 344.
  int32_t StatusWord(size_t offset) {
    int32_t value;
    std::memcpy(&value, Bytes() + kStatusAt + offset, 4);
    return value;
  }
  // Writes the block's percent directly, so no event goes out, unlike with the progress callbacks.
  void SetProgress(int32_t percent) { std::memcpy(Bytes() + kProgressAt, &percent, 4); }
};

TEST_F(EngineStatus, FileStartedTakesTheInputPathAndConvertedTheOutputPathAndModes) {
  PutPath(kInputPathAt, "C:\\In\\photo.tif");
  PutPath(kOutputPathAt, "C:\\Out\\photo.tif");
  SetProgress(7);
  WriteProcessLogCodes(block_, 1, 3, 3);
  EXPECT_EQ("C:\\In\\photo.tif", StatusText(0));
  EXPECT_EQ("", StatusText(165));
  EXPECT_EQ(0, StatusWord(336)) << "event 1 sets no mode code";
  EXPECT_EQ(0, StatusWord(340));
  WriteProcessLogCodes(block_, 2, 1, 3);
  EXPECT_EQ("C:\\Out\\photo.tif", StatusText(165));
  EXPECT_EQ(1, StatusWord(336));
  EXPECT_EQ(3, StatusWord(340));
  // A new input path and other mode codes go in with event 6, so that a write which belongs to
  // event 1 or 2 alone would show.
  PutPath(kInputPathAt, "C:\\In\\next.tif");
  WriteProcessLogCodes(block_, 6, 2, 2);
  EXPECT_EQ("C:\\In\\photo.tif", StatusText(0)) << "only event 1 writes the source text";
  EXPECT_EQ(1, StatusWord(336));
  EXPECT_EQ(6, StatusWord(344));
  EXPECT_EQ(7, StatusWord(332));
}

// The page is told first, then the event and percent are stored.
TEST_F(EngineStatus, EachEventGoesOutWithThePercentBeforeItIsStored) {
  // Event 1 goes out with 42 while the status still holds event 0. Event 2 goes out with 55 while
  // the status still holds event 1 and 42; only afterwards does it hold 2 and 55.
  SetProgress(42);
  WriteProcessLogCodes(block_, 1, 0, 0);
  SetProgress(55);
  WriteProcessLogCodes(block_, 2, 1, 1);
  ASSERT_EQ(2u, g_seen.size());
  EXPECT_EQ(1, g_seen[0].event);
  EXPECT_EQ(42, g_seen[0].percent);
  EXPECT_EQ(0, g_seen[0].lastEvent);
  EXPECT_EQ(2, g_seen[1].event);
  EXPECT_EQ(55, g_seen[1].percent);
  EXPECT_EQ(1, g_seen[1].lastEvent);
  EXPECT_EQ(42, g_seen[1].statusPercent);
  EXPECT_EQ(2, StatusWord(344));
  EXPECT_EQ(55, StatusWord(332));
}

TEST_F(EngineStatus, LongPathsKeepTheirFirst164Characters) {
  std::string path = "C:\\";
  // Running letters instead of one repeated character let the comparison notice a text that starts
  // at the wrong place.
  for (int i = 0; path.size() < 300; ++i) path += static_cast<char>('a' + i % 26);
  PutPath(kInputPathAt, path);
  PutPath(kOutputPathAt, path);
  WriteProcessLogCodes(block_, 1, 0, 0);
  WriteProcessLogCodes(block_, 2, 0, 0);
  EXPECT_EQ(path.substr(0, 164), StatusText(0));
  EXPECT_EQ(path.substr(0, 164), StatusText(165));
  // A request path filling its whole field without an end.
  PutPath(kInputPathAt, std::string(350, 'x'));
  WriteProcessLogCodes(block_, 1, 0, 0);
  EXPECT_EQ(std::string(164, 'x'), StatusText(0));
  // Byte 164 is the last of the 165-byte text and must hold the terminator even when the source
  // has none.
  EXPECT_EQ(0, Bytes()[kStatusAt + 164]);
}

TEST_F(EngineStatus, ProgressIsSentOnlyWhenThePercentChanges) {
  struct Step {
    int percent;
    bool sent;
  };
  // A percent is sent when it differs from the one before, not only when it grows. The first 0
  // equals the starting value and stays silent, while 150 and -1 pass through without being
  // clamped to 0..100.
  const Step steps[] = {{0, false}, {0, false}, {5, true}, {5, false}, {6, true},
                        {100, true}, {150, true}, {150, false}, {-1, true}};
  for (int (*callback)(ConfigurationBlock*, int) : {OnConversionProgress, OnOutputProgress}) {
    const int event = callback == OnConversionProgress ? 3 : 4;
    // Both callbacks share the block's percent. The first round leaves it at -1, so without this
    // reset the opening 0 of the second round would count as a change.
    SetProgress(0);
    for (const Step& step : steps) {
      g_seen.clear();
      EXPECT_EQ(0, callback(block_, step.percent));
      ASSERT_EQ(step.sent ? 1u : 0u, g_seen.size()) << event << " at " << step.percent;
      EXPECT_EQ(step.percent, block_->progressPercent);
      if (!step.sent) continue;
      EXPECT_EQ(event, g_seen[0].event);
      EXPECT_EQ(step.percent, g_seen[0].percent);
      EXPECT_EQ(event, StatusWord(344));
      EXPECT_EQ(step.percent, StatusWord(332));
    }
  }
}

TEST_F(EngineStatus, ProgressLeavesTextsAndModesAlone) {
  PutPath(kInputPathAt, "C:\\In\\a.tif");
  PutPath(kOutputPathAt, "C:\\Out\\a.tif");
  WriteProcessLogCodes(block_, 1, 0, 0);
  WriteProcessLogCodes(block_, 2, 2, 3);
  // The paths change after the texts were stored, so a progress callback that copied them again
  // would show b.tif.
  PutPath(kInputPathAt, "C:\\In\\b.tif");
  PutPath(kOutputPathAt, "C:\\Out\\b.tif");
  OnConversionProgress(block_, 30);
  OnOutputProgress(block_, 60);
  EXPECT_EQ("C:\\In\\a.tif", StatusText(0));
  EXPECT_EQ("C:\\Out\\a.tif", StatusText(165));
  EXPECT_EQ(2, StatusWord(336));
  EXPECT_EQ(3, StatusWord(340));
}

// All three calls accept a null block, and the callbacks then answer 0 as they do with a real one.
TEST(EngineStatusWithoutBlock, NothingHappens) {
  WriteProcessLogCodes(nullptr, 1, 0, 0);
  EXPECT_EQ(0, OnConversionProgress(nullptr, 5));
  EXPECT_EQ(0, OnOutputProgress(nullptr, 5));
}

}  // namespace
