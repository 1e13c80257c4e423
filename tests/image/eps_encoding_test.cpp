// Hexadecimal and ASCII85 text of EPS image data, encoding and decoding.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/eps_encoding.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the text for the worst case, then cuts it to the length the encoder returns. The counter
// belongs to the caller and holds the bytes on the current line, so it must be passed on from call
// to call.
std::string Hex(int32_t* counter, const Bytes& in, int finalFlag = 0) {
  std::string out(static_cast<size_t>(HexTextCapacity(static_cast<int64_t>(in.size()))), '\0');
  out.resize(static_cast<size_t>(EncodeHexText(counter, &out[0], in.data(), static_cast<int64_t>(in.size()), finalFlag)));
  return out;
}

std::string Ascii85(Ascii85EncoderState* s, const Bytes& in, int finalFlag) {
  std::string out(static_cast<size_t>(Ascii85TextCapacity(static_cast<int64_t>(in.size()))), '\0');
  out.resize(static_cast<size_t>(EncodeAscii85(s, &out[0], in.data(), static_cast<int64_t>(in.size()), finalFlag)));
  return out;
}

Bytes Decode85(const std::string& text) {
  // A single "z" decodes to four bytes, so the buffer allows four for every character: "zzzz"
  // needs 16 and gets 20.
  Bytes out(4 * text.size() + 4);
  out.resize(static_cast<size_t>(DecodeAscii85(out.data(), text.data(), static_cast<int64_t>(text.size()))));
  return out;
}

Bytes DecodeHex(const std::string& text) {
  Bytes out(text.size() / 2 + 1);
  out.resize(static_cast<size_t>(DecodeHexText(out.data(), text.data(), static_cast<int64_t>(text.size()))));
  return out;
}

// The fixed seed repeats the same bytes on every run. About a third are forced to zero, so that
// groups of four zeros, which ASCII85 shortens to "z", have a fair chance of turning up.
Bytes Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : rng());
  return b;
}

TEST(HexText, TwoUpperCaseDigitsABreakAfter66BytesCountedAcrossCalls) {
  // A grey image 10 pixels wide in bands of 8 rows: the first break comes after six
  // rows and six bytes of the seventh, and the count goes on into the next band.
  int32_t counter = 0;
  Bytes band(80, 0xAB);
  const std::string first = Hex(&counter, band);
  // Byte 66 occupies characters 130 and 131, with the break right after it. The 80 - 66 = 14 bytes
  // left over stay in the counter.
  ASSERT_EQ(first.substr(130, 4), "AB\r\n");
  EXPECT_EQ(first.size(), 80u * 2 + 2);
  EXPECT_EQ(counter, 14);
  const std::string second = Hex(&counter, Bytes(60, 0x0F));
  // With 14 bytes already on the line, 52 more fill it, so the break lies at character 104. Eight
  // bytes remain, and the final call ends that short line with a break of its own.
  EXPECT_EQ(second.find("\r\n"), static_cast<size_t>(2 * (66 - 14)));
  EXPECT_EQ(Hex(&counter, Bytes{0x00, 0x9F, 0xFF}, 1), "009FFF\r\n");
}

TEST(HexText, DecodingSkipsBlanksTakesLowerCaseAndIgnoresALoneLastDigit) {
  EXPECT_EQ(DecodeHex("0a Ff\r\n 1\t9z"), (Bytes{0x0A, 0xFF, 0x19}));
  // A letter that is no hex digit is not skipped like a blank: it takes a digit's place, and the
  // pair "G1" becomes a zero byte.
  EXPECT_EQ(DecodeHex("G1 23"), (Bytes{0x00, 0x23}));
  const Bytes data = Random(1000, 1);
  int32_t counter = 0;
  EXPECT_EQ(DecodeHex(Hex(&counter, data, 1)), data);
}

TEST(Ascii85, GroupsZerosCarriedBytesAndTheEndMarker) {
  struct Case {
    Bytes in;
    std::string text;
  };
  // A last group of n bytes gives n + 1 characters, so 0x41 alone becomes "5l". The "z" form is
  // for full groups only: of five zeros, four become "z" and the fifth "!!".
  for (const Case& c : {Case{{0, 0, 0, 0}, "z~>"}, Case{{0x41}, "5l~>"}, Case{{'M', 'a', 'n', ' '}, "9jqo^~>"},
                        Case{{0, 0, 0, 0, 0}, "z!!~>"}, Case{{}, "~>"}}) {
    Ascii85EncoderState s;
    StartAscii85(&s);
    EXPECT_EQ(Ascii85(&s, c.in, 1), c.text);
  }
}

TEST(Ascii85, ACallThatFillsNoGroupWritesNothingAndCarriesItsBytes) {
  Ascii85EncoderState s;
  StartAscii85(&s);
  EXPECT_EQ(Ascii85(&s, {'M', 'a'}, 0), "");
  EXPECT_EQ(Ascii85(&s, {'n'}, 0), "");
  EXPECT_EQ(s.carried, 3);
  // The blank completes the group begun two calls earlier, giving "9jqo^". The "M" that follows is
  // left alone and becomes "9`" before the end marker.
  EXPECT_EQ(Ascii85(&s, {' ', 'M'}, 1), "9jqo^9`~>");
}

TEST(Ascii85, LinesBreakAt65CharactersButNotAfterTheLastGroup) {
  Ascii85EncoderState s;
  StartAscii85(&s);
  const std::string text = Ascii85(&s, Bytes(52, 0xFF), 1);  // 13 groups of 5 characters
  EXPECT_EQ(text.find('\n'), std::string::npos);
  StartAscii85(&s);
  // Fourteen groups need a second line, so the break appears after character 65. With exactly
  // thirteen it is held back, because no group follows.
  const std::string longer = Ascii85(&s, Bytes(56, 0xFF), 1);
  EXPECT_EQ(longer.find('\n'), 65u);
  EXPECT_EQ(longer.substr(66), "s8W-!~>");
}

TEST(Ascii85, DecodingGivesBackTheBytesOfAnySplitAndStopsAtTheMarker) {
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 99u, 1000u}) {
    const Bytes data = Random(n, static_cast<unsigned>(n));
    Ascii85EncoderState s;
    StartAscii85(&s);
    std::string text;
    // Pieces of seven bytes never match the groups of four: the first leaves three bytes carried,
    // the second two. The empty final call writes what is still carried, and for n = 0 only the
    // marker.
    for (size_t at = 0; at < n; at += 7) {
      const Bytes part(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(std::min(n, at + 7)));
      text += Ascii85(&s, part, 0);
    }
    text += Ascii85(&s, {}, 1);
    EXPECT_EQ(Decode85(text + "\n\r%%EndBinary\n\rgrestore"), data) << n;
  }
}

TEST(Ascii85, HostileTextNeitherOverflowsNorOverruns) {
  // Five "u" digits of 84 make 85^5 - 1 = 4437053124, more than 32 bits can hold, and must still
  // give just four bytes.
  EXPECT_EQ(Decode85("uuuuu").size(), 4u);  // above 2^32: wraps, no fault
  EXPECT_EQ(Decode85("zzzz").size(), 16u);
  EXPECT_EQ(Decode85("!!z").size(), 1u);     // "z" inside a group ends the data
  EXPECT_EQ(Decode85("!").size(), 0u);       // one digit is no group
}

// Pixel counts around the sixteen-pixel steps, plates written at odd places, with and
// without the flip to "255 = no ink": every plate byte is its pixel's channel, and no
// byte past the count is touched.
TEST(PlateSplit, EveryCountAndFlipGivesEachPixelsChannelAndNothingMore) {
  for (const int64_t count : {0, 1, 15, 16, 17, 31, 33, 250}) {
    for (const uint8_t flip : {uint8_t{0}, uint8_t{0xFF}}) {
      const Bytes pixels = Random(static_cast<size_t>(count * 4), static_cast<unsigned>(count));
      std::vector<Bytes> plates(4, Bytes(static_cast<size_t>(count) + 3, 0xA5));
      // Plates start one byte into their buffers, which leaves a guard byte of 0xA5 before the
      // data and others after it. The odd start also shows that the split does not depend on
      // aligned output.
      uint8_t* const out[4] = {plates[0].data() + 1, plates[1].data() + 1, plates[2].data() + 1, plates[3].data() + 1};
      SplitCmykPlanes(pixels.data(), count, out, flip);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(0xA5, plates[p][0]) << count;
        for (int64_t i = 0; i < count; ++i) {
          // Flipping with 0xFF is the same as 255 - v: 40 becomes 215. A count such as 17 covers
          // one step of sixteen pixels and a single pixel left over.
          ASSERT_EQ(pixels[static_cast<size_t>(4 * i + p)] ^ flip, plates[p][static_cast<size_t>(i + 1)])
              << "count " << count << " plate " << p << " pixel " << i;
        }
        EXPECT_EQ(0xA5, plates[p][static_cast<size_t>(count) + 1]) << count;
      }
    }
  }
}

}  // namespace
