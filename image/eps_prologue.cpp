/*
 * Builds the PostScript that stands before the image data of an EPS, so that one file can print in
 * colour, in grey or as a single separation plate. AppendEpsPrologue chooses a route by channel
 * count; each writes a head, any halftone screen, the size, the scale and clip, then a data block
 * that defines beginimage and leaves the image dictionary on the operand stack. The order is
 * binding, because later lines read names such as level2, band and cols as they run. Each route's
 * own lines leave two gsave levels and the 40-entry dictionary open, to be closed after the image.
 */
#include "eps_prologue.h"

#include <cstddef>

#include "counted_buffer.h"
#include "eps_text.h"

namespace {

// ---- Shared line groups

const char* const kDeviceStateLines[] = {
    "40 dict begin",
    "/_image systemdict /image get def",
    "/_setgray systemdict /setgray get def",
    "/_currentgray systemdict /currentgray get def",
    "/_settransfer systemdict /settransfer get def",
    "/_currenttransfer systemdict /currenttransfer get def",
    "/blank 0 _currenttransfer exec",
    "1 _currenttransfer exec eq def",
    "/negative blank",
    "{0 _currenttransfer exec 0.5 lt}",
    "{0 _currenttransfer exec 1 _currenttransfer exec gt}",
    "ifelse def",
    "/inverted? negative def",
    "/level2 systemdict /languagelevel known",
    "{languagelevel 2 ge} {false} ifelse def",
};

// The key stays on the stack below the test's result until `def` takes both. A device that does
// not tell its number of process colours counts as having none.
const char* const kColourTestShortLines[] = {
    "/hascolor /statusdict where {pop",
    "statusdict /processcolors known",
    "{statusdict /processcolors get exec 1 gt}",
    "{false} ifelse} {false} ifelse def",
};

// Asks deviceinfo first. statusdict is tried only where deviceinfo does not exist at all; a
// deviceinfo without Colors gives false.
const char* const kColourTestLongLines[] = {
    "/hascolor",
    "/deviceinfo where",
    "{pop deviceinfo /Colors known",
    "{deviceinfo /Colors get exec 1 gt}",
    "{false} ifelse}",
    "{/statusdict where",
    "{pop statusdict /processcolors known",
    "{statusdict /processcolors get exec 1 gt}",
    "{false} ifelse}",
    "{false} ifelse}",
    "ifelse",
    "def",
};

// Finds which plate is being printed by setting each pure ink and reading back its darkness. On a
// magenta plate the four readings are 0 1 0 0, so band becomes 2; all zeros, or a blank transfer
// function, give 6. An ordinary device converts cyan to a grey of about 0.7, a reading of 0.3, so
// no test matches and band stays 0 (colour) or 5 (grey). Each foureq uses up eight numbers and
// leaves one boolean, hence four extra copies of the readings for five tests.
const char* const kBandDetectionLines[] = {
    "/foureq {4 index eq 8 1 roll",
    "4 index eq 8 1 roll",
    "4 index eq 8 1 roll",
    "4 index eq 8 1 roll",
    "pop pop pop pop and and and} def",
    "hascolor {/band 0 def} {/band 5 def} ifelse",
    "/setcmykcolor where {pop",
    "1 0 0 0 setcmykcolor _currentgray 1 exch sub",
    "0 1 0 0 setcmykcolor _currentgray 1 exch sub",
    "0 0 1 0 setcmykcolor _currentgray 1 exch sub",
    "0 0 0 1 setcmykcolor _currentgray 1 exch sub",
    "4 {4 copy} repeat",
    "1 0 0 0 foureq {/band 1 store} if",
    "0 1 0 0 foureq {/band 2 store} if",
    "0 0 1 0 foureq {/band 3 store} if",
    "0 0 0 1 foureq {/band 4 store} if",
    "0 0 0 0 foureq {/band 6 store} if} if",
    "blank {/band 6 store} if",
};

// Uses all four inks without marking the page: the clip is the unit square, while the stroke runs
// from 100,100 to 101,101. The gsave pair removes the clip and the colour again.
const char* const kInkMarkerLines[] = {
    "gsave",
    "newpath 0 0 moveto",
    "0 1 lineto 1 1 lineto 1 0 lineto 0 0 lineto",
    "clip newpath 1 setlinewidth",
    "/setcmykcolor where {pop",
    "1 1 1 1 setcmykcolor",
    "100 100 moveto 101 101 lineto stroke",
    "} if",
    "grestore",
};

// The matrix puts the first row at the top: with 2 rows, the top edge y = 1 maps to -2 x 1 + 2 =
// 0. The dictionary stays open here; the closing group of each data block adds Decode and
// DataSource and ends with "currentdict end", which leaves it as the operand for beginimage. A
// Level 1 dictionary cannot grow, so all entries must fit in 12.
const char* const kImageDictionaryLines[] = {
    "12 dict begin",
    "/ImageType 1 def",
    "/Width cols def",
    "/Height rows def",
    "/ImageMatrix [cols 0 0 rows neg 0 rows] def",
    "/BitsPerComponent 8 def",
};

// Lets one image dictionary serve both language levels. Level 2 takes it directly; otherwise the
// procedure spreads its entries as operands and tells the channel count from Decode, which has two
// numbers a channel, so a length of 6 means three sources and colorimage. `load` pushes the
// DataSource procedure instead of running it. _image2 uses the operator saved from systemdict and
// takes a single source.
const char* const kLevel1ImageLines[] = {
    "/image2 level2 {/image load def} {{begin",
    "Width Height BitsPerComponent ImageMatrix",
    "Decode length 2 eq",
    "{/DataSource load image} if",
    "Decode length 6 eq",
    "{DataSource 0 get DataSource 1 get DataSource 2 get",
    "true 3 colorimage} if",
    "Decode length 8 eq",
    "{DataSource 0 get DataSource 1 get",
    "DataSource 2 get DataSource 3 get",
    "true 4 colorimage} if",
    "end} def} ifelse",
    "/_image2 level2 {/_image load def} {{begin",
    "Width Height BitsPerComponent ImageMatrix",
    "/DataSource load _image end} def} ifelse",
};

// Three-channel data has no cyan, magenta or yellow plate, so it prints only for bands 0, 4 and 5.
// The other bands get a transfer function that turns every sample into one constant, yet still run
// the image: the pixel data follows in the file and must be read past.
const char* const kColourBeginImageLines[] = {
    "/beginimage {",
    "band 0 eq band 4 eq or band 5 eq or",
    "{image2}",
    "{negative {{pop 0}} {{pop 1}} ifelse",
    "_settransfer _image2} ifelse",
    "} def",
};

// Without Level 2, beginimage is defined to paint a grey box with a notice and then read lines up
// to "~>", so that the encoded data is not run as PostScript. The notice scales with the picture:
// at 800 columns the 15-unit font becomes 30 pixels. The 128-character string must hold a whole
// line; EncodeAscii85 makes at most 69 characters, or 75 with the tail and end marker.
const char* const kJpegNoticeLines[] = {
    "/beginimage level2",
    "{/image load def}",
    "{{pop .9 setgray 0 0 moveto 0 1 lineto",
    "1 1 lineto 1 0 lineto fill 0 setgray",
    "0 1 translate 1 cols div 1 rows div scale",
    "/ratio {cols 400 div mul} def",
    "/Helvetica findfont 15 ratio scalefont setfont",
    "5 ratio -20 ratio moveto",
    "(JPEG encoded image needs PostScript Level 2) show",
    "/x 128 string def",
    "{currentfile x readline {} {pop exit} ifelse",
    "(~>) search {pop pop pop exit} {pop} ifelse",
    "} loop } def}",
    "ifelse",
};

// Fills the string on the stack from the file and leaves it there. Every byte counts as data, so
// nothing may stand between rows.
const char* const kReadBinaryLine = "/readdata {currentfile exch readstring pop} def";
// readhexstring skips white space, so the line breaks need not fall at row ends.
const char* const kReadHexLine = "/readdata {currentfile exch readhexstring pop} def";

// ---- Data blocks, in the parts between the shared groups they use

const char* const kGreyData1[] = {
    "level2 {",
    "/DeviceGray",
    "setcolorspace} if",
    "/picstr1 cols string def",
};

// The grey head defines no band, so this beginimage must not ask for one.
const char* const kGreyData2[] = {
    "/image2 level2 {/image load def} {{begin",
    "Width Height BitsPerComponent ImageMatrix",
    "/DataSource load image end} def} ifelse",
    "/beginimage {",
    "image2",
    "} def",
};

const char* const kGreyData3[] = {
    "/Decode [0 1] def",
    "/DataSource {picstr1 readdata} def",
    "currentdict end",
};


// The matrix columns add up to the white point (0.4497 + 0.3163 + 0.1845 = 0.9505), so full red,
// green and blue give white. The fourth row string holds a grey version of the row.
const char* const kRgbData1[] = {
    "level2 {",
    "band 0 eq {",
    "[/CIEBasedABC 3 dict begin",
    "/DecodeLMN [{1.8 exp} bind dup dup] def",
    "/MatrixLMN [",
    "0.4497 0.2446 0.0252",
    "0.3163 0.672 0.1412",
    "0.1845 0.0833 0.9227",
    "] def",
    "/WhitePoint [0.9505 1 1.0891] def",
    "currentdict end]",
    "} {/DeviceGray} ifelse",
    "setcolorspace} if",
    "/picstr1 cols string def",
    "/picstr2 cols string def",
    "/picstr3 cols string def",
    "/picstr4 cols string def",
};

// A row in the file is four plane rows, 400 bytes for 100 columns. Either branch reads all four to
// stay in step: the colour branch drops the grey row after the third plane, the other returns only
// the grey one.
const char* const kRgbData5[] = {
    "band 0 eq",
    "{/Decode [0 1 0 1 0 1] def",
    "/MultipleDataSources true def",
    "/DataSource [",
    "{picstr1 readdata}",
    "{picstr2 readdata}",
    "{picstr3 readdata picstr4 readdata pop}",
    "] def}",
    "{/Decode [0 1] def",
    "/DataSource {",
    "picstr1 readdata pop",
    "picstr2 readdata pop",
    "picstr3 readdata pop",
    "picstr4 readdata",
    "} def}",
    "ifelse",
    "currentdict end",
};


// CIE L*a*b* written as a CIEBasedABC space. L = 50 with a = b = 0 decodes to 66 / 116 = 0.569 in
// all three components; cubed, that is 0.184, then scaled by the white point. Below 6/29 the
// straight-line part applies instead of the cube.
const char* const kLabData1[] = {
    "level2 {",
    "band 0 eq {",
    "[/CIEBasedABC 5 dict begin",
    "/RangeABC [0 100 -128 127 -128 127] def",
    "/DecodeABC [{16 add 116 div} bind",
    "{500 div} bind {200 div} bind] def",
    "/MatrixABC [1 1 1 1 0 0 0 0 -1] def",
    "/DecodeLMN [",
    "{dup 6 29 div ge {dup dup mul mul}",
    "{4 29 div sub 108 841 div mul}",
    "ifelse 0.9505 mul} bind",
    "{dup 6 29 div ge {dup dup mul mul}",
    "{4 29 div sub 108 841 div mul}",
    "ifelse} bind",
    "{dup 6 29 div ge {dup dup mul mul}",
    "{4 29 div sub 108 841 div mul}",
    "ifelse 1.0890 mul} bind",
    "] def",
    "/WhitePoint [0.9505 1 1.0890] def",
    "currentdict end]",
    "} {/DeviceGray} ifelse",
    "setcolorspace} if",
    "/picstr1 cols string def",
    "/picstr2 cols string def",
    "/picstr3 cols string def",
};

// Colour needs Level 2 here, so a Level 1 colour device also takes the grey branch. That one
// returns the lightness row, which waits on the stack while the other two are read and dropped;
// sharing one string would overwrite it.
const char* const kLabData5[] = {
    "band 0 eq level2 and",
    "{/Decode [0 100 -128 127 -128 127] def",
    "/MultipleDataSources true def",
    "/DataSource [",
    "{picstr1 readdata}",
    "{picstr2 readdata}",
    "{picstr3 readdata}",
    "] def}",
    "{/Decode [0 1] def",
    "/DataSource {",
    "picstr1 readdata",
    "picstr2 readdata pop",
    "picstr3 readdata pop",
    "} def}",
    "ifelse",
    "currentdict end",
};


const char* const kCmykData1[] = {
    "level2 {",
    "band 0 eq {/DeviceCMYK} {/DeviceGray} ifelse",
    "setcolorspace} if",
    "/picstr1 cols string def",
    "/picstr2 cols string def",
    "/picstr3 cols string def",
    "/picstr4 cols string def",
    "/picstr5 cols string def",
};

// For bands 1 to 4 the samples are ink amounts, so the transfer function first turns them into
// grey: full ink 1 becomes 0. `dummy` is the procedure's element 3, which `put` replaces with the
// device's current transfer function; if the procedure changes, that index must follow. Band 6
// prints a constant.
const char* const kCmykData3[] = {
    "/beginimage {",
    "band 0 eq band 5 eq or",
    "{image2} if",
    "band 1 ge band 4 le and",
    "{{1 exch sub dummy exec} dup 3 _currenttransfer put",
    "_settransfer _image2} if",
    "band 6 eq",
    "{negative {{pop 0}} {{pop 1}} ifelse",
    "_settransfer _image2} if",
    "} def",
};

// A row is five plane rows: cyan, magenta, yellow, black and grey. Every band reads all five and
// keeps its own, so band 3 returns the third. Band 6 shares the fifth with band 5, although its
// transfer function hides the values.
const char* const kCmykData4[] = {
    "band 0 eq",
    "{/Decode [0 1 0 1 0 1 0 1] def}",
    "{/Decode [0 1] def} ifelse",
    "band 0 eq {",
    "/MultipleDataSources true def",
    "/DataSource [",
    "{picstr1 readdata}",
    "{picstr2 readdata}",
    "{picstr3 readdata}",
    "{picstr4 readdata picstr5 readdata pop}",
    "] def} if",
    "band 1 eq {",
    "/DataSource {",
    "picstr1 readdata",
    "picstr2 readdata pop",
    "picstr3 readdata pop",
    "picstr4 readdata pop",
    "picstr5 readdata pop",
    "} def} if",
    "band 2 eq {",
    "/DataSource {",
    "picstr1 readdata pop",
    "picstr2 readdata",
    "picstr3 readdata pop",
    "picstr4 readdata pop",
    "picstr5 readdata pop",
    "} def} if",
    "band 3 eq {",
    "/DataSource {",
    "picstr1 readdata pop",
    "picstr2 readdata pop",
    "picstr3 readdata",
    "picstr4 readdata pop",
    "picstr5 readdata pop",
    "} def} if",
    "band 4 eq {",
    "/DataSource {",
    "picstr1 readdata pop",
    "picstr2 readdata pop",
    "picstr3 readdata pop",
    "picstr4 readdata",
    "picstr5 readdata pop",
    "} def} if",
    "band 5 ge {",
    "/DataSource {",
    "picstr1 readdata pop",
    "picstr2 readdata pop",
    "picstr3 readdata pop",
    "picstr4 readdata pop",
    "picstr5 readdata",
    "} def} if",
    "currentdict end",
};


const char* const kJpegGreyData1[] = {
    "level2 {",
    "/DeviceGray",
    "setcolorspace} if",
};

// The decoder delivers interleaved samples, so one source serves any channel count, and the JPEG
// groups differ here only in the length of Decode.
const char* const kJpegGreyData3[] = {
    "/Decode [0 1] def",
    "/DataSource currentfile /ASCII85Decode filter",
    "/DCTDecode filter def",
    "currentdict end",
};


const char* const kJpegRgbData1[] = {
    "level2 {",
    "[/CIEBasedABC 3 dict begin",
    "/DecodeLMN [{1.8 exp} bind dup dup] def",
    "/MatrixLMN [",
    "0.4938 0.2686 0.0276",
    "0.3121 0.6632 0.1393",
    "0.1509 0.0682 0.7547",
    "] def",
    "/WhitePoint [0.9568 1 0.9217] def",
    "currentdict end]",
    "setcolorspace} if",
};

const char* const kJpegRgbData3[] = {
    "/Decode [0 1 0 1 0 1] def",
    "/DataSource currentfile /ASCII85Decode filter",
    "/DCTDecode filter def",
    "currentdict end",
};


const char* const kJpegCmykData1[] = {
    "level2 {",
    "/DeviceCMYK",
    "setcolorspace} if",
};

const char* const kJpegCmykData3[] = {
    "/Decode [0 1 0 1 0 1 0 1] def",
    "/DataSource currentfile /ASCII85Decode filter",
    "/DCTDecode filter def",
    "currentdict end",
};


void ReadDataLine(CountedBuffer* out, const EpsPrologueSetup& s) { AppendLine(out, s.hex ? kReadHexLine : kReadBinaryLine); }

// ---- Heads

void GreyHead(CountedBuffer* out) {
  AppendLine(out, "gsave");
  // These lines open the 40-entry dictionary that takes the later definitions, and save the
  // systemdict operators, so that `_image` bypasses a redefined `image`. `negative` compares the
  // transfer function at 0 and 1: an inverting one gives 1 > 0, so true. If both are equal, the
  // plate is blank and a value below 0.5 counts as negative.
  AppendLines(out, kDeviceStateLines);
}

// The RGB head without its last "gsave" is the CMYK head.
void ColourHead(CountedBuffer* out, bool closingGsave) {
  AppendLine(out, "gsave");
  // Must come before the band lines, which read hascolor.
  AppendLines(out, kColourTestShortLines);
  AppendLines(out, kDeviceStateLines);
  AppendLines(out, kBandDetectionLines);
  // CMYK leaves this out so that its screen is set at the outer level, before the inner gsave.
  if (closingGsave) AppendLine(out, "gsave");
}

void JpegColourHead(CountedBuffer* out, bool inkMarker) {
  AppendLine(out, "gsave");
  AppendLines(out, kColourTestLongLines);
  AppendLines(out, kDeviceStateLines);
  AppendLine(out, "level2 {/band 0 def} {/band 5 def} ifelse");
  AppendLine(out, "gsave");
  if (inkMarker) AppendLines(out, kInkMarkerLines);
}

// ---- Size, scale and clip

void SizeLineA(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendText(out, "/cols ");
  AppendInteger(out, s.width);
  AppendText(out, " def /rows ");
  AppendInteger(out, s.height);
  AppendLine(out, " def");
}

void SizeLineB(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendText(out, "/rows ");
  AppendInteger(out, s.height);
  AppendText(out, " def\n/cols ");
  AppendInteger(out, s.width);
  AppendLine(out, " def");
}

void ScaleAndClip(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendFixed(out, s.widthPoints, 4);
  AppendText(out, " ");
  AppendFixed(out, s.heightPoints, 4);
  AppendLine(out, " scale");
  // Runs after the scale, where the picture is the unit square. No line end is added, so the clip
  // code must end in white space of its own.
  if (s.clipCode && s.clipCodeLength > 0) out->Append(s.clipCode, s.clipCodeLength);
}

// ---- Data blocks

void GreyDataBlock(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendLines(out, kGreyData1);
  ReadDataLine(out, s);
  AppendLines(out, kGreyData2);
  AppendLines(out, kImageDictionaryLines);
  AppendLines(out, kGreyData3);
}

void RgbDataBlock(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendLines(out, kRgbData1);
  ReadDataLine(out, s);
  AppendLines(out, kLevel1ImageLines);
  AppendLines(out, kColourBeginImageLines);
  AppendLines(out, kImageDictionaryLines);
  AppendLines(out, kRgbData5);
}

void LabDataBlock(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendLines(out, kLabData1);
  ReadDataLine(out, s);
  AppendLines(out, kLevel1ImageLines);
  AppendLines(out, kColourBeginImageLines);
  AppendLines(out, kImageDictionaryLines);
  AppendLines(out, kLabData5);
}

void CmykDataBlock(CountedBuffer* out, const EpsPrologueSetup& s) {
  AppendLines(out, kCmykData1);
  ReadDataLine(out, s);
  AppendLines(out, kLevel1ImageLines);
  AppendLines(out, kCmykData3);
  AppendLines(out, kImageDictionaryLines);
  AppendLines(out, kCmykData4);
}

// The tables have no end mark, so they are passed as arrays; a plain pointer would lose the line
// count.
template <size_t A, size_t B>
void JpegDataBlock(CountedBuffer* out, const char* const (&front)[A], const char* const (&back)[B]) {
  AppendLines(out, front);
  AppendLines(out, kJpegNoticeLines);
  AppendLines(out, kImageDictionaryLines);
  AppendLines(out, back);
}

// ---- Composition by data

// Grey data and DCS plates: the grey screen of the writer's plate.
void GreyPrologue(CountedBuffer* out, const EpsPrologueSetup& s) {
  GreyHead(out);
  // The screen goes before the second gsave, so restoring that level keeps it.
  if (s.screens && IsScreenWritten(*s.screens, s.plateNumber)) AppendGreyScreenBlock(out, *s.screens, s.plateNumber);
  AppendLine(out, "gsave");
  if (s.jpeg) {
    SizeLineB(out, s);
    ScaleAndClip(out, s);
    JpegDataBlock(out, kJpegGreyData1, kJpegGreyData3);
  } else {
    SizeLineA(out, s);
    ScaleAndClip(out, s);
    GreyDataBlock(out, s);
  }
}

void ThreeChannelPrologue(CountedBuffer* out, const EpsPrologueSetup& s) {
  // JPEG is tested first, so `lab` matters only for uncompressed data.
  if (s.jpeg) {
    JpegColourHead(out, false);
    SizeLineB(out, s);
    ScaleAndClip(out, s);
    JpegDataBlock(out, kJpegRgbData1, kJpegRgbData3);
    return;
  }
  ColourHead(out, true);
  SizeLineA(out, s);
  ScaleAndClip(out, s);
  if (s.lab)
    LabDataBlock(out, s);
  else
    RgbDataBlock(out, s);
}

void CmykPrologue(CountedBuffer* out, const EpsPrologueSetup& s) {
  const bool screens = s.screens && IsColourScreenWritten(*s.screens);
  if (s.jpeg) {
    JpegColourHead(out, true);
    if (screens) AppendColourScreenBlock(out, *s.screens);
    SizeLineB(out, s);
    ScaleAndClip(out, s);
    JpegDataBlock(out, kJpegCmykData1, kJpegCmykData3);
    return;
  }
  ColourHead(out, false);
  if (screens) AppendColourScreenBlock(out, *s.screens);
  AppendLine(out, "gsave");
  AppendLines(out, kInkMarkerLines);
  SizeLineA(out, s);
  ScaleAndClip(out, s);
  CmykDataBlock(out, s);
}

}  // namespace

void AppendEpsPrologue(CountedBuffer* out, const EpsPrologueSetup& setup) {
  // Any count other than 3 or 4 takes the grey route.
  if (setup.channels == 4)
    CmykPrologue(out, setup);
  else if (setup.channels == 3)
    ThreeChannelPrologue(out, setup);
  else
    GreyPrologue(out, setup);
}
