/*
 * Pins the exact results of the file name and path helpers, mostly through tables of input and
 * expected text. Small wrappers give each helper a 256-byte buffer and return a std::string, so
 * cases compare by content. Many expectations are narrow search windows rather than general path
 * rules: an extension counts only if its dot lies near the end and is not the first character. The
 * later tests cover shortening by characters or by measured width, lookup in fixed slot lists and
 * joining under a length limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/path_names.h"

namespace {

struct NameCase {
  const char* input;
  const char* expected;
};

// The input is copied unchecked, so it must stay within 255 characters. The helper then edits the
// copy in place.
std::string Apply(void (*helper)(char*), const char* input) {
  char buffer[256];
  std::strcpy(buffer, input);
  helper(buffer);
  return buffer;
}

std::string Extension(const char* name) {
  char out[256];
  // This helper takes the name first and the output second, unlike the ones below. The result
  // becomes a std::string before the local buffer goes away.
  return GetFileExtension(name, out);
}

std::string LastPart(const char* path) {
  char out[256];
  return GetLastPathPart(out, path);
}

std::string BaseName(const char* path) {
  char out[256];
  return GetBaseName(out, path);
}

std::string WithExtension(const char* name, const char* extension) {
  char buffer[256];
  std::strcpy(buffer, name);
  // Success is expected even when the extension is ignored and the name stays as it was; only a
  // result that is too long returns 0.
  EXPECT_EQ(SetFileExtension(buffer, extension), 1);
  return buffer;
}

}  // namespace

TEST(FileExtensions, SetReplacesOnlyExtensionsOfUpToThreeCharacters) {
  EXPECT_EQ(WithExtension("photo.tif", "jpg"), "photo.jpg");
  EXPECT_EQ(WithExtension("photo.tif", ".jpg"), "photo.jpg");
  // The dot of ".tiff" lies five characters from the end, outside the window, so the new extension
  // is added and not swapped.
  EXPECT_EQ(WithExtension("photo.tiff", "jpg"), "photo.tiff.jpg");
  EXPECT_EQ(WithExtension("photo", "jpg"), "photo.jpg");
  EXPECT_EQ(WithExtension("a.b", "eps"), "a.eps");    // shorter than four: the whole name is searched
  EXPECT_EQ(WithExtension("ab.", "eps"), "ab.eps");
  EXPECT_EQ(WithExtension("", "eps"), ".eps");
  // No extension, or one beginning below "!", leaves the name alone.
  EXPECT_EQ(WithExtension("photo.tif", nullptr), "photo.tif");
  EXPECT_EQ(WithExtension("photo.tif", " jpg"), "photo.tif");
  EXPECT_EQ(WithExtension("photo.tif", ""), "photo.tif");
}

TEST(FileExtensions, SetRefusesANameThatWouldPass255Characters) {
  char name[256];
  std::strcpy(name, (std::string(250, 'n') + ".ab").c_str());
  // 253 characters go in, and with ".ab" replaced 250 + 4 = 254 come out, which still fits.
  EXPECT_EQ(SetFileExtension(name, "jpg"), 1);
  EXPECT_EQ(std::string(name), std::string(250, 'n') + ".jpg");
  const std::string tooLong = std::string(252, 'n') + ".a";  // 252 + ".jpg" = 256 characters
  std::strcpy(name, tooLong.c_str());
  EXPECT_EQ(SetFileExtension(name, "jpg"), 0);
  // A refusal must leave the name untouched, not half changed.
  EXPECT_EQ(std::string(name), tooLong);
}

TEST(FileExtensions, StripAndGetLookAtTheLastFourCharactersAfterTheFirst) {
  // The two helpers differ when several dots lie in the window: for "a.b.c" stripping leaves "a",
  // while the extension is "c". A dot in first place is skipped, so ".tif" counts as a name
  // without an extension.
  const NameCase strip[] = {{"photo.tif", "photo"}, {"photo.tiff", "photo.tiff"}, {"a.b.c", "a"}, {".tif", ".tif"},
                            {".ab", ".ab"},         {"x.", "x"},                   {"", ""},        {"noext", "noext"}};
  for (const NameCase& c : strip) EXPECT_EQ(Apply(StripFileExtension, c.input), c.expected) << c.input;
  const NameCase get[] = {{"photo.tif", "tif"}, {"photo.tiff", ""}, {"a.b.c", "c"}, {".tif", ""},
                          {"a.", ""},           {"b.x", "x"},       {"", ""},       {"C:\\a.b\\name", ""}};
  for (const NameCase& c : get) EXPECT_EQ(Extension(c.input), c.expected) << c.input;
}

TEST(PathParts, LastPartIgnoresATrailingBackslash) {
  // A single backslash has nothing in front of it and is returned as it is, while "C:\" loses its
  // backslash and gives "C:".
  const NameCase cases[] = {{"C:\\in\\folder\\", "folder"}, {"abc", "abc"},       {"C:\\in\\photo.tif", "photo.tif"},
                            {"\\abc", "abc"},               {"\\\\srv", "srv"},   {"a\\", "a"},
                            {"\\", "\\"},                   {"", ""},             {"C:\\", "C:"},
                            {"\\\\srv\\share\\", "share"}};
  for (const NameCase& c : cases) EXPECT_EQ(LastPart(c.input), c.expected) << c.input;
}

TEST(PathParts, BaseNameCutsExtensionsOfUpToFourCharacters) {
  // Only the last extension goes, so "a.b.c" gives "a.b". Five characters after the dot are too
  // many, and "photo.abcde" stays whole.
  const NameCase cases[] = {{"C:\\in\\photo.tiff", "photo"}, {"C:\\in\\archive.2", "archive"}, {"C:\\in\\noext", "noext"},
                            {"C:\\in\\a.jpeg", "a"},         {"C:\\in\\a.b.c", "a.b"},         {"C:\\in\\.tif", ".tif"},
                            {"C:\\in\\photo.abcde", "photo.abcde"}, {"x.", "x"}};
  for (const NameCase& c : cases) EXPECT_EQ(BaseName(c.input), c.expected) << c.input;
}

TEST(PathParts, CutAtLastCharSearchesFromTheSecondLastPositionDownToTheSecond) {
  struct Case {
    const char* text;
    char character;
    // In "C:\in\" the final backslash is not looked at, so the cut falls on the one at index 2 and
    // leaves "C:". In "\abc" the only match is at index 0, outside the search, and the text stays
    // whole.
    const char* expected;
  } cases[] = {{"C:\\in\\out", '\\', "C:\\in"}, {"C:\\in\\", '\\', "C:"}, {"\\abc", '\\', "\\abc"},
               {"name.tif", '.', "name"},      {"abc.", '.', "abc."},   {"", '.', ""}};
  for (const Case& c : cases) {
    char out[256];
    EXPECT_STREQ(CutAtLastChar(out, c.text, c.character), c.expected) << c.text;
    char inPlace[256];
    std::strcpy(inPlace, c.text);
    EXPECT_STREQ(CutAtLastChar(inPlace, inPlace, c.character), c.expected) << c.text;
  }
}

TEST(PathParts, TrimFolderSlashesLeavesUncPathsAlone) {
  // Two leading backslashes mark a UNC path, which keeps even its trailing one. A single backslash
  // is trimmed to nothing.
  const NameCase cases[] = {{"\\a\\", "a"}, {"C:\\in\\", "C:\\in"}, {"C:\\in", "C:\\in"},
                            {"\\\\srv\\share\\", "\\\\srv\\share\\"}, {"\\", ""}, {"", ""}};
  for (const NameCase& c : cases) EXPECT_EQ(Apply(TrimFolderSlashes, c.input), c.expected) << c.input;
}

TEST(PathParts, SanitizeReplacesControlAndReservedCharacters) {
  // The letters k and l are not hex digits, so they end the escapes before them. Each bad byte
  // gives one underscore: \x1f and \x7f together become two.
  EXPECT_EQ(Apply(SanitizeFileName, "a\"b*c/d:e<f>g?h\\i|j\x01k\x1f\x7fl.tif"), "a_b_c_d_e_f_g_h_i_j_k__l.tif");
  // Bytes above 0x7F, such as 0xE9, are kept.
  EXPECT_EQ(Apply(SanitizeFileName, "caf\xe9 ok.jpg"), "caf\xe9 ok.jpg");
}

TEST(ShortenedPaths, CharactersKeepTheDriveAndTheEnd) {
  const std::string path = "C:\\" + std::string(80, 'f') + "\\" + std::string(11, 'n') + ".tif";
  ASSERT_EQ(path.size(), 99u);
  char out[256];
  ShortenPathToChars(out, (path + "x").c_str(), 70);
  EXPECT_EQ(std::strlen(out), 70u);
  EXPECT_EQ(std::string(out).substr(0, 4), "C:..");
  // The 70 characters are "C:.." and the last 66 of the 100, so the tail starts at index 34.
  EXPECT_EQ(std::string(out).substr(4), (path + "x").substr(100 - 66));
  ShortenPathToChars(out, path.c_str(), 99);
  EXPECT_EQ(out, path);
  // The smallest limit that still gets the dots: four characters of prefix and the last one of the
  // path.
  ShortenPathToChars(out, path.c_str(), 5);
  EXPECT_STREQ(out, "C:..f");
  ShortenPathToChars(out, path.c_str(), 4);  // below 5: plainly cut
  EXPECT_STREQ(out, "C:\\f");
  ShortenPathToChars(out, path.c_str(), 0);
  EXPECT_STREQ(out, "");
  const std::string longPath(400, 'p');
  // A limit above the buffer size is capped, so 400 characters end up as 255.
  ShortenPathToChars(out, longPath.c_str(), 1000);
  EXPECT_EQ(std::strlen(out), 255u);
}

namespace {

// Eight units per character, two for a dot: a stand-in for a proportional font.
int MeasureText(const char* text, void* calls) {
  // The context pointer carries a call counter, which shows that a path that already fits is
  // measured just once.
  ++*static_cast<int*>(calls);
  int width = 0;
  for (; *text; ++text) width += *text == '.' ? 2 : 8;
  return width;
}

}  // namespace

TEST(ShortenedPaths, WidthDropsLeadingCharactersOfTheRestUntilItFits) {
  char out[256];
  int calls = 0;
  // 12 * 8 = 96 units, so a text exactly as wide as the limit counts as fitting.
  ShortenPathToWidth(&MeasureText, &calls, out, "C:\\images\\in", 96);  // 12 characters, 96 units
  EXPECT_STREQ(out, "C:\\images\\in");
  EXPECT_EQ(calls, 1);
  ShortenPathToWidth(&MeasureText, &calls, out, "C:\\images\\in", 60);
  EXPECT_STREQ(out, "C:..es\\in");  // 7 characters of 8 units and 2 dots of 2 = 60
  ShortenPathToWidth(&MeasureText, &calls, out, "C:\\images\\in", 10);
  // The prefix alone is 20 units wide and is still returned, so the result can exceed a very small
  // width.
  EXPECT_STREQ(out, "C:..");
  ShortenPathToWidth(&MeasureText, &calls, out, "C", 4);
  EXPECT_STREQ(out, "C..");
}

TEST(NameLists, MatchIgnoringCaseUpToTheFirstEmptySlot) {
  // Starts zeroed, so slots that are not written count as empty.
  static NameListSlot list[101] = {};
  std::strcpy(list[0], "C:\\p\\one.prf");
  std::strcpy(list[1], "C:\\p\\Two.PRF");
  EXPECT_EQ(IsNameInList(list, "c:\\P\\two.prf"), 1);
  EXPECT_EQ(IsNameInList(list, "C:\\p\\three.prf"), 0);
  std::strcpy(list[3], "C:\\p\\after.prf");  // behind the empty slot 2
  EXPECT_EQ(IsNameInList(list, "C:\\p\\after.prf"), 0);
  // This fills slot 2 as well, so only the slot limit can now hide the name in slot 100.
  for (int i = 0; i <= 100; ++i) std::strcpy(list[i], i == 100 ? "last" : "x");
  EXPECT_EQ(IsNameInList(list, "last"), 0);  // only the first 100 slots count
}

TEST(EntryPaths, JoinRefusesWhatWouldPassTheLimit) {
  char out[260];
  EXPECT_TRUE(JoinEntryPath(out, 259, "C:\\in", "a.tif"));
  EXPECT_STREQ(out, "C:\\in\\a.tif");
  // The folder already ends in a backslash, so no second one is added.
  EXPECT_TRUE(JoinEntryPath(out, 259, "C:\\", "a.tif"));
  EXPECT_STREQ(out, "C:\\a.tif");
  // 253 characters, a backslash and 5 more make 259, the limit without the NUL. One more character
  // is refused and the output is emptied.
  const std::string folder = "C:\\" + std::string(250, 'f');
  EXPECT_TRUE(JoinEntryPath(out, 259, folder.c_str(), "12345"));
  EXPECT_EQ(std::strlen(out), 259u);
  EXPECT_FALSE(JoinEntryPath(out, 259, folder.c_str(), "123456"));
  EXPECT_STREQ(out, "");
}
