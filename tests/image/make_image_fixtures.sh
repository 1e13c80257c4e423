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
# Every file that can say so is 300 dpi.
density="-units PixelsPerInch -density 300"
convert base.ppm -depth 8 rgb:base.rgb
convert base.ppm -colorspace Gray -depth 8 grey.pgm
convert grey.pgm -depth 8 gray:base.grey

convert base.ppm $density -compress lzw tiff_lzw.tif
convert base.ppm $density -define tiff:tile-geometry=16x16 -compress zip tiff_tiled.tif
convert base.ppm $density -depth 16 -compress none tiff_16bit.tif
convert base.ppm $density -type Palette -compress lzw tiff_palette.tif
convert grey.pgm $density -compress RLE tiff_grey.tif
convert base.ppm $density -interlace plane -compress lzw tiff_planar.tif
convert base.ppm $density png_rgb.png
convert base.ppm $density -depth 16 png_48bit.png
convert base.ppm $density PNG8:png_palette.png
convert base.ppm $density gif_plain.gif
convert base.ppm $density -interlace GIF gif_interlaced.gif
convert base.ppm $density BMP3:bmp_24bit.bmp
convert base.ppm $density -type Palette BMP3:bmp_8bit.bmp
convert base.ppm $density -compress RLE psd_rle.psd
convert grey.pgm $density -compress RLE psd_grey.psd
convert base.ppm $density -quality 95 jpeg_rgb.jpg
# Colour conversions of ImageMagick's own, read back as the references.
convert base.ppm $density -colorspace CMYK -compress lzw tiff_cmyk.tif
convert tiff_cmyk.tif -colorspace sRGB -depth 8 rgb:tiff_cmyk.rgb
convert base.ppm $density -alpha set -channel A -fx '0.25+0.5*(i%2)' +channel png_alpha.png
convert png_alpha.png -background white -alpha remove -depth 8 rgb:png_alpha.rgb
convert jpeg_rgb.jpg -depth 8 rgb:jpeg_rgb.rgb

# Photo CD packs of a 768 x 512 picture, upright and portrait (stored turned), with
# ImageMagick's own reading of each as the reference, and a pack cut to 100,000 bytes.
convert -seed 11 -size 768x512 plasma:fractal -blur 0x2 -depth 8 pcd_picture.ppm
convert pcd_picture.ppm pcd_landscape.pcd
convert pcd_landscape.pcd -depth 8 rgb:pcd_landscape.rgb
convert pcd_picture.ppm -rotate 90 pcd_portrait.pcd
convert pcd_portrait.pcd -depth 8 rgb:pcd_portrait.rgb
head -c 100000 pcd_landscape.pcd > cut_pcd_landscape.pcd

for f in *.tif *.png *.gif *.bmp *.psd *.jpg; do
  size=$(stat -c %s "$f")
  head -c $((size * 6 / 10)) "$f" > "cut_$f"
done
echo "image fixtures in $out"
