// The DCS writer: DCS 1.0 plate names and the order the job renames them in, the DCS
// 2.0 plate table and header room, the proof body, the plates' agreement with the
// rows, and failures that leave no file open and no scratch file behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eps_test_support.h"
#include "image/image_operations.h"
#include "image/image_record.h"
#include "base/language_strings.h"
#include "image/metadata_carrier.h"
#include "tests/support/fake_ini_store.h"

namespace {

// Drives complete DCS writing jobs and judges them by the bytes they leave. A test typically
// builds an EpsJob, changes its context before WriteWholeDcs takes the pattern rows, and
// afterwards reads the master and plates back from the job's files object, which also counts open
// files, scratch files and used bytes. Bytes become a string of the same length, so a position
// found in the text is also an offset in the file. For DCS 2.0 the plate table in the master gives
// the offset and length by which a plate is cut out.
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

struct PlateLine {
  int64_t offset, length;
};

// Reads the offset as the nine characters after '#', then skips one separator and takes the rest
// of the line as the length. A colour without a table line, or a line without '#', gives -1 for
// both, so a caller must check the offset before slicing with it.
PlateLine PlateFileLine(const std::string& text, const std::string& colour) {
  const std::string line = LineStarting(text, "%%PlateFile: (" + colour + ")");
  const size_t hash = line.find('#');
  if (hash == std::string::npos) return PlateLine{-1, -1};
  return PlateLine{std::stoll(line.substr(hash + 1, 9)), std::stoll(line.substr(hash + 11))};
}

void SetPlateExtensions(EpsWriterContext* c, const char* cyan, const char* magenta, const char* yellow,
                        const char* black) {
  // The four plate extensions sit side by side from byte 30 in slots of ten bytes: cyan at 30,
  // magenta at 40, yellow at 50, black at 60. An extension of ten or more characters fills its
  // slot and leaves no terminating zero.
  std::memset(c->extensionTable + 30, 0, 40);
  const char* all[4] = {cyan, magenta, yellow, black};
  for (int i = 0; i < 4; ++i) std::strncpy(c->extensionTable + 30 + 10 * i, all[i], 10);
}

TEST(Dcs1Names, PlatesTakeTheChannelsExtensionsAndFreeNamesPlatesFirstInTheJobsOrder) {
  struct Case {
    const char* extensions[4];
    bool picCExists;
    const char* plates[4];
  };
  // The cases in turn: all names free; cyan's name already on disk, so it takes "-2"; no
  // extensions, so the plates collide with one another and count up to "-4"; a cyan extension
  // equal to the master's, which moves the plate and not the master; and a thirteen-character
  // extension, of which nine characters reach the name.
  for (const Case& c :
       {Case{{"c", "m", "y", "k"}, false, {"D:\\out\\pic.c", "D:\\out\\pic.m", "D:\\out\\pic.y", "D:\\out\\pic.k"}},
        Case{{"c", "m", "y", "k"}, true, {"D:\\out\\pic-2.c", "D:\\out\\pic.m", "D:\\out\\pic.y", "D:\\out\\pic.k"}},
        Case{{"", "", "", ""}, false, {"D:\\out\\pic", "D:\\out\\pic-2", "D:\\out\\pic-3", "D:\\out\\pic-4"}},
        Case{{"eps", "m", "y", "k"}, false, {"D:\\out\\pic-2.eps", "D:\\out\\pic.m", "D:\\out\\pic.y", "D:\\out\\pic.k"}},
        Case{{"cyan123456789", "m", "y", "k"}, false,
             {"D:\\out\\pic.cyan12345", "D:\\out\\pic.m", "D:\\out\\pic.y", "D:\\out\\pic.k"}}}) {
    EpsJob job(6, 5, 4);
    SetPlateExtensions(&job.context, c.extensions[0], c.extensions[1], c.extensions[2], c.extensions[3]);
    if (c.picCExists) job.files.AddExisting("D:\\out\\pic.c");
    ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(6, 5, 4))) << c.plates[0];
    // The order matters as much as the names: the four plates come first and the master that
    // refers to them is fifth.
    const auto& order = job.files.OutputOrder();
    ASSERT_EQ(order.size(), 5u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(order[i], c.plates[i]);
      EXPECT_STREQ(job.context.platePaths[i], c.plates[i]);
    }
    EXPECT_EQ(order[4], "D:\\out\\pic.eps");
    const std::string master = job.text();
    // "D:\out\" is seven characters, so this leaves the bare file name. The master's plate comment
    // and the plate's own title must both carry the name finally chosen, such as "pic-2.c", and
    // not the one first wanted.
    const std::string cyanName = std::string(c.plates[0]).substr(7);
    EXPECT_EQ(LineStarting(master, "%%CyanPlate:"), "%%CyanPlate: " + cyanName);
    EXPECT_EQ(LineStarting(Text(job.file(c.plates[0])), "%%Title:"), "%%Title: " + cyanName);
  }
}

TEST(Dcs1Names, NoFreeNameFailsTheJob) {
  EpsJob job(4, 4, 4);
  job.context.maxNameLength = 2;  // no room for a counter
  // Without extensions all four plates want the same name, so the job cannot go on without a
  // counter.
  SetPlateExtensions(&job.context, "", "", "", "");
  EXPECT_EQ(WriteWholeDcs(&job, PatternRows(4, 4, 4)), 0);
  EXPECT_EQ(job.files.OpenFiles(), 0);
}

// The same letter is byte E9 in the Windows character set and 8E in the Macintosh one. Only the
// comment in the master is converted; the path used to create the plate keeps the Windows byte, or
// the file would get another name on disk.
TEST(Dcs1Names, MacintoshNamesGoIntoTheMasterWhenTheChannelAsksForThem) {
  EpsJob job(4, 4, 4);
  std::snprintf(job.context.outputPath, sizeof job.context.outputPath, "D:\\out\\caf\xE9.eps");
  job.context.macNamesFlag = 1;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(4, 4, 4)));
  EXPECT_STREQ(job.context.platePaths[0], "D:\\out\\caf\xE9.c");
  EXPECT_EQ(LineStarting(job.text(), "%%CyanPlate:"), "%%CyanPlate: caf\x8E.c");
}

TEST(DcsPlates, EachPlateIsAGreyEpsOfItsInkWith255ForNoInk) {
  const int32_t w = 5, h = 11;
  const Bytes rows = PatternRows(w, h, 4);
  // Both layouts are held to the same plate content; they differ only in whether a plate is its
  // own file or a slice of the master.
  for (int32_t dcs2 : {0, 1})
    for (int32_t inkAmounts : {0, 1}) {
      EpsJob job(w, h, 4);
      job.context.dcs2Flag = dcs2;
      job.context.cmykInkAmounts = inkAmounts;
      ASSERT_TRUE(WriteWholeDcs(&job, rows));
      const Bytes master = job.output();
      const char* colours[4] = {"Cyan", "Magenta", "Yellow", "Black"};
      for (int i = 0; i < 4; ++i) {
        Bytes plate;
        if (dcs2) {
          const PlateLine line = PlateFileLine(Text(master), colours[i]);
          ASSERT_GE(line.offset, 0);
          // Offsets count from the first byte of the master, so the slice must be a complete EPS
          // that can be checked just like a separate plate file.
          plate.assign(master.begin() + line.offset, master.begin() + line.offset + line.length);
        } else {
          plate = job.file(job.context.platePaths[i]);
        }
        EXPECT_EQ(LineStarting(Text(plate), "%%DocumentProcessColors:"),
                  std::string("%%DocumentProcessColors: ") + colours[i]);
        EXPECT_EQ(LineStarting(Text(plate), "%ImageData:"), "%ImageData: 5 11 8 1 0 5 1 \"beginimage\"");
        const Bytes data = DataSection(plate);
        ASSERT_EQ(data.size(), static_cast<size_t>(w * h));
        for (int32_t p = 0; p < w * h; ++p) {
          // Rows interleave four bytes a pixel in the order cyan, magenta, yellow, black: magenta
          // of pixel 7 is byte 7 * 4 + 1 = 29. When the rows hold ink amounts, a value of 40 is
          // written as 255 - 40 = 215; otherwise it passes unchanged.
          const uint8_t v = rows[static_cast<size_t>(p * 4 + i)];
          ASSERT_EQ(data[static_cast<size_t>(p)], inkAmounts ? 255 - v : v);
        }
      }
    }
}

// The writers' blocks are kept from file to file: files written in turn, and by
// several writers at once, come out the same as the first.
TEST(DcsPlates, FilesWrittenInTurnAndSideBySideAreTheSame) {
  const int32_t w = 300, h = 40;
  const Bytes rows = PatternRows(w, h, 4);
  for (int32_t dcs2 : {0, 1}) {
    // A failed job adds nothing to the list, so the failure shows up as a wrong count or an
    // unequal comparison. DCS 1.0 yields five entries, master first, and DCS 2.0 just the master.
    auto write = [&](std::vector<Bytes>* out) {
      EpsJob job(w, h, 4);
      job.context.dcs2Flag = dcs2;
      if (!WriteWholeDcs(&job, rows)) return;
      out->push_back(job.output());
      for (int i = 0; i < 4 && !dcs2; ++i) out->push_back(job.file(job.context.platePaths[i]));
    };
    std::vector<Bytes> first, again;
    write(&first);
    ASSERT_EQ(first.size(), dcs2 ? 1u : 5u);
    write(&again);
    EXPECT_EQ(again, first);
    std::vector<Bytes> side[3];
    std::vector<std::thread> writers;
    // Each thread has its own job and its own result list, and the source rows are only read, so
    // whatever the threads share lies inside the writer. They must be joined before the lists are
    // compared.
    for (auto& files : side) writers.emplace_back(write, &files);
    for (auto& t : writers) t.join();
    for (const auto& files : side) EXPECT_EQ(files, first) << dcs2;
  }
}

// A binary plate or plate-holding master announces its room before the first write, and
// the room is exactly what the file comes to; hex plates announce none.
TEST(DcsPlates, BinaryFilesAnnounceTheirExactLengthAtTheStart) {
  const int32_t w = 37, h = 19;
  const Bytes rows = PatternRows(w, h, 4);
  for (int32_t dcs2 : {0, 1})
    for (int32_t hex : {0, 1}) {
      EpsJob job(w, h, 4);
      job.context.dcs2Flag = dcs2;
      job.context.asciiFlag = hex;
      ASSERT_TRUE(WriteWholeDcs(&job, rows));
      std::vector<std::string> files{job.context.outputPath};
      for (int i = 0; i < 4 && !dcs2; ++i) files.push_back(job.context.platePaths[i]);
      for (const std::string& path : files) {
        const bool plate = path != job.context.outputPath;
        // -1 stands for no announcement. It is expected for hexadecimal output, and for the DCS
        // 1.0 master, which holds no plates even when they are binary.
        const int64_t expected = hex || (!dcs2 && !plate) ? -1 : static_cast<int64_t>(job.file(path).size());
        EXPECT_EQ(job.files.Preallocated(path), expected) << path << " dcs2 " << dcs2 << " hex " << hex;
      }
    }
}

TEST(Dcs2Layout, PlatesSitAtTheirOffsetsAndCyanAt800WithOrWithoutADosHeader) {
  // The eight bytes are a bare little-endian TIFF header, enough to recognise the preview at the
  // end of the file.
  const Bytes preview{'I', 'I', 42, 0, 8, 0, 0, 0};
  for (int32_t withPreview : {0, 1})
    for (int32_t hex : {0, 1}) {
      EpsJob job(9, 10, 4);
      job.context.dcs2Flag = 1;
      job.context.asciiFlag = hex;
      job.context.previewMode = withPreview;
      job.context.previewData = withPreview ? preview.data() : nullptr;
      job.context.previewLength = withPreview ? 8 : 0;
      ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(9, 10, 4)));
      const Bytes file = job.output();
      const std::string text = Text(file);
      // Plates must follow each other without a gap: the first starts at 800 and each next one
      // where the previous length ends. If cyan were 1000 bytes long, magenta would have to start
      // at 1800.
      int64_t expected = 800;
      for (const char* colour : {"Cyan", "Magenta", "Yellow", "Black"}) {
        const PlateLine line = PlateFileLine(text, colour);
        EXPECT_EQ(line.offset, expected) << colour;
        EXPECT_EQ(text.substr(static_cast<size_t>(line.offset), 23), "%!PS-Adobe-3.0 EPSF-3.0");
        // The last ten bytes of the slice are "grestore" and its line end. Together with the check
        // of the first 23 characters this catches a length that is off by even one byte.
        EXPECT_EQ(text.substr(static_cast<size_t>(line.offset + line.length - 10), 10), "grestore\r\n");
        const Bytes plate(file.begin() + line.offset, file.begin() + line.offset + line.length);
        EXPECT_EQ(DeclaredBinaryCount(plate), static_cast<int64_t>(DataSection(plate).size()));
        expected += line.length;
      }
      // Binary plates have lengths known at the start and go straight into the master;
      // hexadecimal ones go through scratch files first.
      EXPECT_EQ(job.files.ScratchFilesMade(), hex ? 4 : 0);
      EXPECT_EQ(job.files.LiveScratchFiles(), 0);
      if (withPreview) {
        // The DOS header's PostScript covers the comments only; the preview follows
        // the black plate.
        EXPECT_EQ(Le32(file, 20), static_cast<uint32_t>(expected));
        // Byte 8 of the DOS header holds the PostScript length, counted from the end of the
        // 30-byte header. Adding 30 gives the place where the comments stop and the zero bytes
        // that fill the room up to 800 begin.
        EXPECT_EQ(Le32(file, 8) + 30, text.find('\0', 30));
        EXPECT_EQ(Bytes(file.begin() + expected, file.end()), preview);
      } else {
        EXPECT_EQ(static_cast<int64_t>(file.size()), expected);
      }
    }
}

// Writes the same job with and without a proof and compares the offsets, so the test needs no
// fixed numbers for the plates themselves.
TEST(Dcs2Layout, AProofBodyMovesEveryPlateByItsSize) {
  EpsJob plain(8, 8, 4);
  plain.context.dcs2Flag = 1;
  ASSERT_TRUE(WriteWholeDcs(&plain, PatternRows(8, 8, 4)));
  ImageRecord proof{};
  ASSERT_TRUE(CreateImage(&proof, 4, 4, 1));
  proof.resolution = 36;
  EpsJob job(8, 8, 4);
  job.context.dcs2Flag = 1;
  job.context.proofImage = &proof;
  job.context.proofEncoding = 0;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(8, 8, 4)));
  FreeImage(&proof);
  const std::string text = job.text();
  // The proof is 4 by 4 and the plates are 8 by 8, so this line can match only the proof's body.
  // The body's size runs from here to the end of its "grestore" line.
  const size_t body = text.find("%ImageData: 4 4 8 1 0 4 2");
  ASSERT_NE(body, std::string::npos);
  const size_t bodyEnd = text.find("grestore\r\n", body) + 10;
  const int64_t proofSize = static_cast<int64_t>(bodyEnd - body);
  for (const char* colour : {"Cyan", "Magenta", "Yellow", "Black"})
    EXPECT_EQ(PlateFileLine(text, colour).offset, PlateFileLine(plain.text(), colour).offset + proofSize);
  EXPECT_GT(text.find("%%Title:", body), bodyEnd);  // the proof has no comments of its own
  EXPECT_EQ(job.files.LiveScratchFiles(), 0);
}

TEST(Dcs2Layout, CommentsLongerThanTheRoomMoveThePlatesInsteadOfBeingOverwritten) {
  // Translated colour names long enough to fill the 800 bytes of room.
  FakeIniStore store;
  const std::string longName(150, 'x');
  // The four names come to 4 * 150 characters plus 90 for the keys, 690 in all, and the other
  // comments push the total past 800.
  for (const char* key : {"IDS_DCSPLATEFILE_CYAN", "IDS_DCSPLATEFILE_MAGENTA", "IDS_DCSPLATEFILE_YELLOW",
                          "IDS_DCSPLATEFILE_BLACK"}) {
    store.Set("WINDOWSTRINGS", key, longName + key);
  }
  LoadLanguageGroup(store, kMainTexts);
  EpsJob job(4, 4, 4);
  job.context.dcs2Flag = 1;
  // The language texts are shared by the whole process, so they are freed before the result is
  // asserted. A failed ASSERT returns at once and would leave the long names in place for later
  // tests.
  const bool written = WriteWholeDcs(&job, PatternRows(4, 4, 4)) != 0;
  FreeWindowStrings();
  ASSERT_TRUE(written);
  const std::string text = job.text();
  const PlateLine cyan = PlateFileLine(text, longName + "IDS_DCSPLATEFILE_CYAN");
  const size_t commentsEnd = text.find("%%EndComments");
  ASSERT_NE(commentsEnd, std::string::npos);
  EXPECT_GT(commentsEnd, 800u);
  EXPECT_GT(cyan.offset, static_cast<int64_t>(commentsEnd));
  EXPECT_EQ(text.substr(static_cast<size_t>(cyan.offset), 23), "%!PS-Adobe-3.0 EPSF-3.0");
}

TEST(Dcs2Layout, ResourcesGrowTheRoomAndFollowTheComments) {
  MetadataCarrier carrier;
  InitMetadataCarrier(&carrier, 0, nullptr);
  // One resource block with a header of twelve bytes, whose last four give the data length: 0x0200
  // is the 512 bytes added next, 524 in all.
  Bytes resources{'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0x02, 0x00};
  resources.insert(resources.end(), 512, 0x41);
  SetPhotoshopResources(&carrier, resources.data(), static_cast<int32_t>(resources.size()));
  EpsJob job(4, 4, 4);
  job.context.dcs2Flag = 1;
  job.context.carrier = &carrier;
  ASSERT_TRUE(WriteWholeDcs(&job, PatternRows(4, 4, 4)));
  FreeMetadataCarrier(&carrier);
  const std::string text = job.text();
  const size_t begin = text.find("%BeginPhotoshop"), end = text.find("%EndPhotoshop");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  const int64_t n = static_cast<int64_t>(text.find('\n', end) + 1 - begin);
  EXPECT_GT(begin, text.find("%%EndComments"));
  // The room grows by the whole resource section, counted from "%BeginPhotoshop" through the line
  // end after "%EndPhotoshop". A section of 1000 bytes puts the cyan plate at 1850.
  EXPECT_EQ(PlateFileLine(text, "Cyan").offset, n + 650 + 200);
}

TEST(DcsFailures, AFullDiskOrAFailedCreateLeavesNothingOpenAndNoScratchFile) {
  for (int32_t dcs2 : {0, 1}) {
    for (int32_t hex : {0, 1})
      for (double part : {0.0, 0.1, 0.3, 0.5, 0.7, 0.9}) {
        // A disk that holds only part of what the job writes (scratch files included).
        EpsJob whole(24, 24, 4);
        whole.context.dcs2Flag = dcs2;
        whole.context.asciiFlag = hex;
        ASSERT_TRUE(WriteWholeDcs(&whole, PatternRows(24, 24, 4)));
        // Hexadecimal DCS 2.0 plates exist twice for a while, first as scratch files and then in
        // the master, so the master's size is added once more. Without it, the larger parts might
        // leave enough disk for the job to succeed.
        const int64_t needed = whole.files.UsedBytes() + (dcs2 && hex ? whole.output().size() : 0);
        const int64_t disk = static_cast<int64_t>(part * static_cast<double>(needed));
        EpsJob job(24, 24, 4, disk);
        job.context.dcs2Flag = dcs2;
        job.context.asciiFlag = hex;
        EXPECT_EQ(WriteWholeDcs(&job, PatternRows(24, 24, 4)), 0) << dcs2 << " " << hex << " " << part;
        EXPECT_EQ(job.files.OpenFiles(), 0);
        EXPECT_EQ(job.files.LiveScratchFiles(), 0);
        // A failed job must also release its writer state, not only its files.
        EXPECT_EQ(job.context.state, nullptr);
      }
    // Five files: DCS 1.0 master and plates; DCS 2.0 master and four scratch plates.
    for (int failing = 1; failing <= 5; ++failing) {
      EpsJob job(4, 4, 4);
      job.context.dcs2Flag = dcs2;
      // Hexadecimal plates are what make DCS 2.0 create five files; binary ones go straight into
      // the master, and failures two to five would never happen.
      job.context.asciiFlag = 1;
      job.files.FailCreation(failing);
      EXPECT_EQ(WriteWholeDcs(&job, PatternRows(4, 4, 4)), 0);
      EXPECT_EQ(job.files.OpenFiles(), 0);
      EXPECT_EQ(job.files.LiveScratchFiles(), 0);
    }
  }
  // A one-channel image has no four plates to write and is refused at the start, before a row is
  // passed.
  EpsJob grey(4, 4, 1);
  EXPECT_EQ(WriteEpsDcsFile(&grey.context), 0);
  EpsJob abandoned(4, 16, 4);
  abandoned.context.dcs2Flag = 1;
  // The job is opened but receives no rows. Abandoning it must close and remove whatever the
  // opening call had already created.
  ASSERT_TRUE(WriteEpsDcsFile(&abandoned.context));
  AbandonEpsOutput(&abandoned.context);
  EXPECT_EQ(abandoned.files.OpenFiles(), 0);
  EXPECT_EQ(abandoned.files.LiveScratchFiles(), 0);
}

}  // namespace
