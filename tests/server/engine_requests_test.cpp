/*
 * Checks that requests to disable a channel or change its output folder only wait in shared state
 * until ApplyChannelRequests writes them into a channel record. That state outlives a single test,
 * so the fixture clears it before and after each one. Once cleared, applying leaves a record as it
 * is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "server/engine_requests.h"

class EngineRequests : public testing::Test {
 protected:
  void SetUp() override { ClearChannelRequests(); }
  void TearDown() override { ClearChannelRequests(); }
};

TEST_F(EngineRequests, RequestsWaitForTheEngineToApplyThem) {
  EXPECT_FALSE(IsChannelDisableRequested());
  EXPECT_EQ(GetChannelOutputChangeRequest(), nullptr);
  RequestChannelDisable();
  EXPECT_EQ(RequestChannelOutputChange("D:\\Out2"), 1);
  EXPECT_TRUE(IsChannelDisableRequested());
  EXPECT_STREQ(GetChannelOutputChangeRequest(), "D:\\Out2");

  ChannelRecord channel;
  std::memset(&channel, 0, sizeof channel);
  channel.active = 1;
  std::strcpy(channel.outputFolder, "D:\\Out");
  ApplyChannelRequests(&channel);
  EXPECT_EQ(channel.active, 0);
  EXPECT_STREQ(channel.outputFolder, "D:\\Out2");

  ClearChannelRequests();
  EXPECT_FALSE(IsChannelDisableRequested());
  EXPECT_EQ(GetChannelOutputChangeRequest(), nullptr);
  channel.active = 1;
  ApplyChannelRequests(&channel);
  EXPECT_EQ(channel.active, 1);
}

TEST_F(EngineRequests, AnOutputFolderThatDoesNotFitIsNotRequested) {
  EXPECT_EQ(RequestChannelOutputChange(nullptr), 0);
  EXPECT_EQ(RequestChannelOutputChange(""), 0);
  // 3 + 252 = 255 characters is the longest folder accepted, 256 bytes with its terminator; one
  // more is refused.
  const std::string longest = "D:\\" + std::string(252, 'a');
  EXPECT_EQ(RequestChannelOutputChange((longest + "a").c_str()), 0);
  // The three refused requests leave nothing pending.
  EXPECT_EQ(GetChannelOutputChangeRequest(), nullptr);
  EXPECT_EQ(RequestChannelOutputChange(longest.c_str()), 1);
  EXPECT_EQ(GetChannelOutputChangeRequest(), longest);
}
