#!/usr/bin/env bash
# Makes the image fixtures with ImageMagick: one picture of few colours in the formats
# and variants the loader must read, its raw RGB and grey pixels as references, and
# copies of each file cut at 60 %.
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out"
cd "$out"

# A noisy plasma posterized to 4 levels a channel: few colours, so every format holds it
# exactly, and little to compress, so no file is small enough to be taken for another kind.
convert -seed 7 -size 96x72 plasma:fractal -attenuate 3 +noise Uniform -posterize 4 -depth 8 base.ppm
convert base.ppm -depth 8 rgb:base.rgb
convert base.ppm -colorspace Gray -depth 8 grey.pgm
convert grey.pgm -depth 8 gray:base.grey

convert base.ppm -compress lzw tiff_lzw.tif
convert base.ppm -define tiff:tile-geometry=16x16 -compress zip tiff_tiled.tif
convert base.ppm -depth 16 -compress none tiff_16bit.tif
convert base.ppm -type Palette -compress lzw tiff_palette.tif
convert grey.pgm -compress RLE tiff_grey.tif
convert base.ppm -interlace plane -compress lzw tiff_planar.tif
convert base.ppm png_rgb.png
convert base.ppm -depth 16 png_48bit.png
convert base.ppm PNG8:png_palette.png
convert base.ppm gif_plain.gif
convert base.ppm -interlace GIF gif_interlaced.gif
convert base.ppm BMP3:bmp_24bit.bmp
convert base.ppm -type Palette BMP3:bmp_8bit.bmp
convert base.ppm -compress RLE psd_rle.psd
convert grey.pgm -compress RLE psd_grey.psd
convert base.ppm -quality 95 jpeg_rgb.jpg
convert jpeg_rgb.jpg -depth 8 rgb:jpeg_rgb.rgb

for f in *.tif *.png *.gif *.bmp *.psd *.jpg; do
  size=$(stat -c %s "$f")
  head -c $((size * 6 / 10)) "$f" > "cut_$f"
done
echo "image fixtures in $out"
