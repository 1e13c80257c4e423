// Writes the EPS and DCS files of every layout and option into a folder, for the checks
// with Ghostscript and the byte tools (check_eps_files.sh): grey, RGB, Lab and CMYK in
// binary, hexadecimal and JPEG data, with and without a TIFF preview, with a clipping
// path, with halftone screens, DCS 1.0 and DCS 2.0 with and without a proof. A manifest
// lists each file with what the checks do with it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "image/clipping_path.h"
#include "image/eps_writer.h"
#include "image/image_operations.h"
#include "image/image_record.h"
#include "image/tiff_writer.h"
#include "tests/support/memory_eps_files.h"

namespace {

constexpr int32_t kWidth = 96, kHeight = 64;

using Bytes = std::vector<uint8_t>;

uint8_t Wave(int32_t x, int32_t y, int c) {
  return static_cast<uint8_t>((x * (3 + c) + y * (5 - c) + ((x / 16 + y / 16 + c) % 2) * 60) & 0xFF);
}

// Tight rows of the test picture: grey, RGB, Lab (a and b signed) or CMYK ink amounts.
Bytes Picture(int32_t channels, bool lab) {
  Bytes rows(static_cast<size_t>(kWidth) * kHeight * channels);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < channels; ++c) {
        uint8_t v = Wave(x, y, c);
        if (lab && c > 0) v = static_cast<uint8_t>(static_cast<int8_t>((v >> 1) - 64));
        if (channels == 4) v = static_cast<uint8_t>(v * 3 / 4);
        rows[(static_cast<size_t>(y) * kWidth + x) * channels + c] = v;
      }
  return rows;
}

Bytes Inverted(const Bytes& rows) {
  Bytes out(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) out[i] = static_cast<uint8_t>(255 - rows[i]);
  return out;
}

// An RGB TIFF preview of the picture's size.
Bytes Preview() {
  const int64_t stride = PlaneRowBytes(kWidth, 3);
  Bytes bits(static_cast<size_t>(stride * kHeight));
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth * 3; ++x) bits[static_cast<size_t>(y * stride + x)] = Wave(x / 3, y, x % 3);
  Bytes tiff(static_cast<size_t>(kTiffHeaderLength + kWidth * kHeight * 3));
  const int32_t n = BuildTiffFromDib(tiff.data(), bits.data(), kWidth, kHeight, 3, 72);
  tiff.resize(static_cast<size_t>(n));
  return tiff;
}

void PutPoint(Bytes& record, size_t at, double y, double x) {
  for (double v : {y, x}) {
    const int32_t fixed = static_cast<int32_t>(v * 16777216.0);
    for (int i = 0; i < 4; ++i) record[at++] = static_cast<uint8_t>(static_cast<uint32_t>(fixed) >> (24 - 8 * i));
  }
}

// A closed diamond path with curved sides.
std::string ClipCode() {
  Bytes data;
  Bytes length(26, 0);
  length[1] = 0;
  length[3] = 4;
  data.insert(data.end(), length.begin(), length.end());
  const double anchors[4][2] = {{0.05, 0.5}, {0.5, 0.95}, {0.95, 0.5}, {0.5, 0.05}};
  for (const auto& a : anchors) {
    Bytes knot(26, 0);
    knot[1] = 1;
    PutPoint(knot, 2, a[0] - 0.1, a[1] - 0.1);
    PutPoint(knot, 10, a[0], a[1]);
    PutPoint(knot, 18, a[0] + 0.1, a[1] + 0.1);
    data.insert(data.end(), knot.begin(), knot.end());
  }
  char* text = nullptr;
  const int32_t n = ClippingPathToPostScript(&text, data.data(), static_cast<int32_t>(data.size()), 1);
  std::string code(text ? text : "", static_cast<size_t>(n));
  MemFree(text);
  return code;
}

struct Options {
  const char* name;
  int32_t channels;
  bool lab;
  int encoding;  // 0 binary, 1 hexadecimal, 2 JPEG
  bool preview;
  bool clip;
  int screens;   // 0 none, 1 accurate, 2 custom tables
  int dcs;       // 0 EPS, 1 DCS 1.0, 2 DCS 2.0
  bool proof;
};

struct Writer {
  std::string folder;
  std::ofstream manifest;
  Bytes preview = Preview();
  std::string clip = ClipCode();

  bool Save(MemoryEpsFiles& files, const std::string& name, const char* kind) {
    const Bytes* bytes = files.Output(name);
    if (!bytes) return false;
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    manifest << name << ' ' << kind << '\n';
    return static_cast<bool>(out);
  }

  bool Write(const Options& o) {
    MemoryEpsFiles files;
    EpsWriterContext c;
    InitEpsWriterContext(&c);
    c.files = &files;
    std::snprintf(c.outputPath, sizeof c.outputPath, "%s.eps", o.name);
    c.maxNameLength = 64;
    c.width = kWidth;
    c.height = kHeight;
    c.channels = o.channels;
    c.labFlag = o.lab;
    c.resolution = 72;
    c.qualityValue = o.encoding == 2 ? 90 : 0;
    c.asciiFlag = o.encoding == 1;
    c.previewMode = o.preview;
    c.previewData = o.preview ? preview.data() : nullptr;
    c.previewLength = o.preview ? static_cast<int32_t>(preview.size()) : 0;
    c.clipCode = o.clip ? clip.data() : nullptr;
    c.clipCodeLength = o.clip ? static_cast<int32_t>(clip.size()) : 0;
    c.dcs2Flag = o.dcs == 2;
    std::memcpy(c.extensionTable + 30, "c\0\0\0\0\0\0\0\0\0m\0\0\0\0\0\0\0\0\0y\0\0\0\0\0\0\0\0\0k", 31);
    const int32_t qualities[6] = {0, 95, 85, 75, 70, 65};
    std::memcpy(c.jpegQualityTable, qualities, sizeof qualities);
    if (o.screens) {
      c.screens = EpsScreenSettings{{85, 90, 90, 90, 90}, {45, 75, 15, 0, 45}, o.screens == 1};
    }
    Bytes rows = Picture(o.channels, o.lab);
    ImageRecord grey{}, proof{};
    InitImageRecord(&grey);
    InitImageRecord(&proof);
    if (o.channels == 4) {
      CreateImage(&grey, kWidth, kHeight, 1);
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) PlaneRow(grey.imageBits, kWidth, kHeight, 1, y)[x] = Wave(x, y, 0);
      c.greyImage = &grey;
    }
    if (o.proof) {
      CreateImage(&proof, kWidth / 2, kHeight / 2, 4);
      Bytes small = Picture(4, false);
      SetImageRowCursor(&proof, 0);
      for (int32_t y = 0; y < kHeight / 2; ++y) WriteImageRows(&proof, small.data() + y * 2 * kWidth * 4, 1);
      proof.resolution = 36;
      c.proofImage = &proof;
      c.proofEncoding = o.encoding == 1 ? 0 : o.encoding == 0 ? 1 : 3;
    }
    bool ok;
    if (o.dcs) {
      c.cmykInkAmounts = 0;
      const Bytes turned = Inverted(rows);
      ok = WriteEpsDcsFile(&c) != 0;
      for (int32_t y = 0; ok && y < kHeight; y += 8) ok = WriteCmykRowsToPlates(&c, turned.data() + y * kWidth * 4, 8) != 0;
      ok = FinishDcsFile(&c) != 0 && ok;
    } else {
      c.cmykInkAmounts = 1;
      c.rowOrderFlag = 0;
      ok = BeginEpsOutput(&c) != 0;
      for (int32_t y = 0; ok && y < kHeight; y += 8) {
        ok = WriteEpsStrip(&c, rows.data() + static_cast<size_t>(y) * kWidth * o.channels, 8) != 0;
      }
      ok = EndEpsOutput(&c) != 0 && ok;
    }
    FreeImage(&grey);
    FreeImage(&proof);
    if (!ok) {
      std::fprintf(stderr, "%s: the writer failed\n", o.name);
      return false;
    }
    const char* kind = o.dcs == 2 ? "dcs2" : o.dcs == 1 ? "dcs1" : o.channels == 4 ? "eps-cmyk" : "eps";
    if (!Save(files, c.outputPath, kind)) return false;
    if (o.dcs == 1) {
      for (const auto& plate : c.platePaths)
        if (!Save(files, plate, "plate")) return false;
    }
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: eps_samples folder\n");
    return 2;
  }
  Writer w;
  w.folder = argv[1];
  w.manifest.open(w.folder + "/manifest.txt");
  std::vector<Options> all;
  const char* layouts[4] = {"grey", "rgb", "lab", "cmyk"};
  const int32_t channels[4] = {1, 3, 3, 4};
  const char* encodings[3] = {"bin", "hex", "jpeg"};
  static char names[64][48];
  int n = 0;
  for (int l = 0; l < 4; ++l)
    for (int e = 0; e < 3; ++e)
      for (int p = 0; p < 2; ++p) {
        std::snprintf(names[n], sizeof names[n], "%s_%s%s", layouts[l], encodings[e], p ? "_preview" : "");
        all.push_back(Options{names[n++], channels[l], l == 2, e, p == 1, false, 0, 0, false});
      }
  all.push_back(Options{"rgb_bin_clip", 3, false, 0, false, true, 0, 0, false});
  all.push_back(Options{"cmyk_jpeg_clip", 4, false, 2, false, true, 0, 0, false});
  all.push_back(Options{"grey_bin_screens", 1, false, 0, false, false, 1, 0, false});
  all.push_back(Options{"grey_hex_custom_screens", 1, false, 1, false, false, 2, 0, false});
  all.push_back(Options{"grey_jpeg_screens", 1, false, 2, false, false, 1, 0, false});
  all.push_back(Options{"cmyk_bin_screens", 4, false, 0, false, false, 1, 0, false});
  all.push_back(Options{"cmyk_jpeg_screens", 4, false, 2, false, false, 2, 0, false});
  for (int e = 0; e < 3; ++e) {
    for (int dcs = 1; dcs <= 2; ++dcs) {
      std::snprintf(names[n], sizeof names[n], "dcs%d_%s", dcs, encodings[e]);
      all.push_back(Options{names[n++], 4, false, e, false, false, 0, dcs, false});
      std::snprintf(names[n], sizeof names[n], "dcs%d_%s_preview_proof", dcs, encodings[e]);
      all.push_back(Options{names[n++], 4, false, e, true, false, 0, dcs, true});
    }
  }
  all.push_back(Options{"dcs2_bin_clip_screens", 4, false, 0, true, true, 1, 2, false});
  all.push_back(Options{"dcs1_hex_clip_screens", 4, false, 1, false, true, 2, 1, false});
  for (const Options& o : all)
    if (!w.Write(o)) return 1;
  return 0;
}
