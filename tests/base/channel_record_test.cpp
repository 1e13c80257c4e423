// The three operations that give a channel record its defaults, and the file-purging
// record's defaults, read back at their documented offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/channel_record.h"
#include "base/configuration_tables.h"
#include "base/file_purge_record.h"
#include "tests/support/configuration_fixture.h"
#include "tests/support/fake_configuration_services.h"

using fixture::GetF64;
using fixture::GetI32;
using fixture::GetText;

namespace {

// Copies the whole object, padding and embedded NULs included, because the length is passed
// explicitly. An index into the string is therefore the byte offset in the record.
std::string BytesOf(const void* record, size_t size) { return std::string(static_cast<const char*>(record), size); }

// The record is filled with 0x5A before the two initializers run, so a byte that neither of them
// writes reads back as 0x5A instead of passing for a zero default.
std::string NewChannelBytes() {
  ChannelRecord record;
  std::memset(&record, 0x5A, sizeof record);
  InitChannelRecord(&record);
  InitChannelMonitorDefaults(&record);
  return BytesOf(&record, sizeof record);
}

// One expected 32-bit integer at a byte offset from the start of a record. The channel and the
// file-purging tests share it.
struct IntField {
  size_t offset;
  int32_t value;
};

TEST(ChannelRecordDefaults, IntegersOfANewRecord) {
  const std::string r = NewChannelBytes();
  const IntField fields[] = {
      {2172, 31},   {3456, 0},    {3460, 3},    {3464, 3},    {3488, 4},    {3492, 0},    {3496, 1},
      {3500, 3},    {3504, 0},    {3508, 1},    {3512, 1},    {3516, 1},    {3520, 1},    {3524, 1},
      {3528, 1},    {3548, 1},    {3552, 0},    {3556, 0x12436798},         {3816, 0},    {3820, 0},
      {3824, 0},    {3828, 0},    {3840, 0},    {3844, 0},    {3848, 1},    {3852, 1},    {3856, 1},
      {3864, 1},    {3868, 1},    {3872, 200},  {3876, 800},  {3880, 0},    {3888, 32},   {3892, 10000},
      {8272, 0},    {8276, 1},    {8280, 90},   {8296, 90},   {8300, 45},   {8304, 75},   {8308, 15},
      {8312, 0},    {8316, 45},   {8320, 1},    {8324, 0},    {8328, 1},    {8332, 144},  {8504, 0},
      {8508, 95},   {8512, 85},   {8516, 75},   {8520, 70},   {8524, 65},   {8528, 0},    {8680, 0},
      {8688, 0},    {11752, 3},   {11756, 4},   {12400, 0},   {12404, 180}, {12408, 0},   {12412, 170},
      {12416, 190}, {12420, 50},  {12424, 1},   {12428, 60},  {12432, 10},  {12436, 0},   {12440, 0},
      {12456, 0},   {12624, 0},   {12640, 100}, {12656, 10},  {12672, 0},   {12704, 0},   {12720, 0},
      {12860, 200}, {12872, 7},   {12888, 1},   {13028, 200}, {13196, 250}, {13208, 10},  {13364, 250},
      {13544, 0},   {13548, 1},   {13552, 1},   {15896, 180}, {15900, 3127}, {15904, 3290}, {15908, 6250},
      {15912, 3400}, {15916, 2800}, {15920, 5950}, {15924, 1550}, {15928, 700}, {15932, 0}, {15936, 0},
  };
  // EXPECT together with the offset in the message lets one run list every wrong field rather than
  // stop at the first.
  for (const IntField& f : fields) EXPECT_EQ(f.value, GetI32(r, f.offset)) << "offset " << f.offset;
}

TEST(ChannelRecordDefaults, DoublesAndTextsOfANewRecord) {
  const std::string r = NewChannelBytes();
  const struct {
    size_t offset;
    double value;
  } doubles[] = {{3472, 1.8},   {3832, 0.0},   {12448, 72.0}, {12464, 0.0},  {12472, 0.0},  {12480, 100.0},
                 {12488, 100.0}, {12632, 0.0}, {12648, 1.0},  {12696, 4.0},  {12712, 4.0},  {12864, 1.5},
                 {12880, 30.0}, {13032, 1.0},  {13048, 20.0}, {13368, 0.5},  {13384, 10.0}, {13536, 3.0},
                 {13696, 0.5},  {13704, 0.5}};
  for (const auto& d : doubles) EXPECT_DOUBLE_EQ(d.value, GetF64(r, d.offset)) << "offset " << d.offset;
  // Empty strings in this list matter as much as the others: over the 0x5A fill, a text only reads
  // as empty if an initializer wrote its first byte.
  const struct {
    size_t offset;
    const char* text;
  } texts[] = {{0, ""},         {1116, "BAD ROUTING"}, {1465, "ERRORS"}, {1815, "UNKNOWN FILES"},
               {2165, "jif"},   {3912, "TXT"},         {9076, "tif"},    {9086, "eps"},
               {9096, "eps"},   {9106, "c"},           {9136, "k"},      {9146, "jpg"},
               {9156, "iim"},   {9166, "pic"},         {9176, "gif"},    {9186, "bmp"},
               {9196, ".T."},   {9206, ".B."},         {9216, ".O."},    {9226, ""},
               {9266, ""},      {8692, ""}};
  for (const auto& t : texts) EXPECT_EQ(t.text, GetText(r, t.offset)) << "offset " << t.offset;
  // Everything not given a default is zero, reserved bytes included.
  for (size_t at = 15976; at < 20200; ++at) ASSERT_EQ(0, r[at]) << at;
  // The end is exclusive because the integer at 11752 has the default 3. ASSERT stops at the first
  // stray byte instead of reporting hundreds of them.
  for (size_t at = 9964; at < 11752; ++at) ASSERT_EQ(0, r[at]) << at;
}

// Order matters here: the fake values are set first, ReadConfigurationIniTables loads them, and
// only a record initialized after that picks them up.
TEST(ChannelRecordDefaults, CharacterMapsComeFromTheIniTables) {
  FakeConfigurationServices services;
  // The number in the key is the character code and the value its replacement, so byte 2176 + 65
  // of the record becomes 97, which is 'a'.
  services.ini.values["CHAR_MAPPING/TEXTMAP_65"] = "97";
  services.ini.values["CHAR_MAPPING/TEXTMAP_66"] = "300";   // outside 0..255: identity
  services.ini.values["CHAR_MAPPING/TEXTMAP_67"] = "-1";
  services.ini.values["CHAR_MAPPING/FILEMAP_228"] = "ae_long";  // cut to 3 characters
  services.ini.values["DIRECTORIES/ERROR_DIR"] = "Fehler";
  ReadConfigurationIniTables();
  const std::string r = NewChannelBytes();
  EXPECT_EQ('a', r[2176 + 65]);
  EXPECT_EQ('B', r[2176 + 66]);
  EXPECT_EQ('C', r[2176 + 67]);
  // A code without an entry maps to itself. The cast gives both sides the same type, since 200 is
  // negative where char is signed.
  EXPECT_EQ(static_cast<char>(200), r[2176 + 200]);
  // Each code owns a four-byte slot, three characters and a NUL. Code 228 starts at 2432 + 912 =
  // 3344, and the empty slot 229 after it shows that the cut text did not run over.
  EXPECT_EQ("ae_", GetText(r, 2432 + 4 * 228));
  EXPECT_EQ("", GetText(r, 2432 + 4 * 229));
  EXPECT_EQ("Fehler", GetText(r, 1465));
  EXPECT_EQ("UNKNOWN FILES", GetText(r, 1815));
  // The count also shows that absent map entries are not written back; only the bad-routing and
  // unknown-files names are.
  EXPECT_EQ(2u, services.ini.writtenBack.size());  // the two folder names that were missing
}

TEST(ChannelRecordDefaults, TablesBeforeAnyLoadAreIdentityAndEmpty) {
  // The loaded tables outlive a single test, so they are reset here; otherwise the mappings of an
  // earlier test could show up in this record.
  ResetConfigurationIniTables();
  const std::string r = NewChannelBytes();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(static_cast<char>(i), r[2176 + i]);
    // All four bytes are compared, so leftovers behind a leading NUL would fail too. The count
    // constructor is needed because a plain literal of NULs would convert to an empty string.
    ASSERT_EQ(std::string(4, '\0'), r.substr(2432 + 4 * i, 4));
  }
}

// Two fills are needed to tell the cases apart. Over zeros, a field set to 0 and one left alone
// look the same; over 0x33, only an untouched field still reads 0x33333333.
TEST(ChannelRecordDefaults, OutputDefaultsTouchOnlyTheirFields) {
  ChannelRecord record;
  std::memset(&record, 0, sizeof record);
  InitChannelOutputDefaults(&record);
  std::string r = BytesOf(&record, sizeof record);
  EXPECT_EQ(0, GetI32(r, 8528 + 4));        // JPEG subsampling stays "4,1,1"
  EXPECT_EQ(0, GetI32(r, 12460));           // crop frame off
  EXPECT_EQ(0, GetI32(r, 12856));           // sharpening presets off
  EXPECT_EQ(0, GetI32(r, 13528));           // dust filter off
  EXPECT_EQ(0, GetI32(r, 13688));           // automatic black and white point off
  EXPECT_EQ(0, GetI32(r, 3504));
  EXPECT_EQ(0, GetI32(r, 3556));
  EXPECT_EQ(0, GetI32(r, 15896));           // the monitor record is not an output default
  // A nonzero result over the zero fill shows that the call does write this field, while 12464
  // below stays as it was.
  EXPECT_DOUBLE_EQ(100.0, GetF64(r, 12480));
  EXPECT_DOUBLE_EQ(0.0, GetF64(r, 12464));

  // Fields that keep what they hold.
  std::memset(&record, 0x33, sizeof record);
  InitChannelOutputDefaults(&record);
  r = BytesOf(&record, sizeof record);
  // Offsets 12460 and 12464 read as zero in the first half, and here they keep the fill, so they
  // are left alone rather than set to zero.
  for (size_t at : {8528u, 12460u, 12464u, 12472u, 12856u, 13024u, 13528u, 13688u, 3884u, 12444u})
    EXPECT_EQ(0x33333333, GetI32(r, at)) << at;
}

TEST(ChannelRecordTexts, LastByteOfEveryTextIsForced) {
  ChannelRecord record;
  // With no NUL anywhere in the record, each zero found afterwards must come from
  // TerminateChannelTexts.
  std::memset(&record, 'x', sizeof record);
  TerminateChannelTexts(&record);
  const std::string r = BytesOf(&record, sizeof record);
  // Each number is the last byte of a text, just before the next field. The text at 1116 ends at
  // 1464 because the next starts at 1465, and "jif" at 2165 has four bytes, ending at 2168.
  for (size_t end : {32u, 382u, 732u, 1082u, 1115u, 1464u, 1814u, 2164u, 2168u, 2435u, 3455u, 3921u, 4183u,
                     7499u, 7975u, 8503u, 9225u, 9305u, 9959u, 12139u, 12395u})
    EXPECT_EQ(0, r[end]) << end;
  EXPECT_EQ('x', r[2176 + 255]);  // the text code table is no text
  // An integer field must survive as well, since forcing a NUL into it would change its value.
  EXPECT_EQ('x', r[3488]);
}

TEST(ChannelRecordTexts, RoutingTextsOfEachType) {
  struct Case {
    int type;
    size_t end;
  };
  // Each case pairs a block type with the offset of a text's last byte. Several are also the last
  // byte of the block: 2840 + 16639 = 19479 for type 0, whose size is 19480.
  const Case cases[] = {{0, 24 + 10},   {0, 2840 + 16639}, {1, 4 + 3},   {1, 1028 + 64}, {2, 2014},
                        {3, 64},        {4, 84},           {4, 343},     {5, 129},       {6, 520 + 64},
                        {7, 259},       {8, 195}};
  for (const Case& c : cases) {
    // The block has exactly the size its type reports and contains no NUL, so a zero at the
    // checked offset can only come from the call.
    std::string block(GetRoutingBlockSize(c.type), 'y');
    TerminateRoutingTexts(reinterpret_cast<uint8_t*>(&block[0]), c.type);
    EXPECT_EQ(0, block[c.end]) << c.type << " " << c.end;
  }
  std::string series(344, 'y');
  TerminateRoutingTexts(reinterpret_cast<uint8_t*>(&series[0]), 4);
  EXPECT_EQ('y', series[0]);  // numbers stay
}

TEST(ChannelRecordRouting, BlockSizesByType) {
  const uint32_t sizes[] = {19480, 17668, 2015, 2015, 344, 176, 2600, 260, 200};
  for (int t = 0; t < 9; ++t) EXPECT_EQ(sizes[t], GetRoutingBlockSize(t));
  // Types run from 0 to 8. Numbers just outside give size 0 instead of reading beyond the known
  // sizes.
  EXPECT_EQ(0u, GetRoutingBlockSize(-1));
  EXPECT_EQ(0u, GetRoutingBlockSize(9));
}

TEST(FilePurgeRecordDefaults, NewRecordPurgesByAgeOnceEnabled) {
  FilePurgeRecord record;
  // A nonzero fill makes the zero defaults below meaningful, because a field the initializer
  // skipped would read 0x77777777.
  std::memset(&record, 0x77, sizeof record);
  InitFilePurgeRecord(&record, "Archive", "C:\\Archive");
  const std::string r = BytesOf(&record, sizeof record);
  EXPECT_EQ("Archive", GetText(r, 0));
  EXPECT_EQ("C:\\Archive", GetText(r, 33));
  const IntField fields[] = {{384, 0}, {752, -1}, {756, 0}, {760, 100}, {764, 1}, {768, 5}, {772, 0},
                             {776, 0}, {780, 0},  {784, 0}, {788, 0},   {792, 0x12436798}};
  for (const IntField& f : fields) EXPECT_EQ(f.value, GetI32(r, f.offset)) << f.offset;
  EXPECT_EQ("", GetText(r, 388));
}

// Of 50 and 300 characters, 32 and 255 remain. The record is not cleared beforehand, so strlen
// also relies on the initializer writing the terminating NUL.
TEST(FilePurgeRecordDefaults, LongTextsAreCut) {
  FilePurgeRecord record;
  InitFilePurgeRecord(&record, std::string(50, 'n').c_str(), std::string(300, 'f').c_str());
  EXPECT_EQ(32u, std::strlen(record.name));
  EXPECT_EQ(255u, std::strlen(record.folder));
}

}  // namespace
