#!/usr/bin/env bash
# Draws the program's bitmaps with ImageMagick and writes them as Windows BMP files
# (40-byte header, 8-bit colour table) beside this script. The BMP files are kept in
# the tree; run this again only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")"

# Logo, 512 x 282: four offset printing plates in cyan, magenta, yellow and black on
# a deep blue ground, the name below them.
convert -size 512x282 gradient:'rgb(0,110,168)-rgb(0,0,100)' \
  -fill 'rgb(0,190,240)'  -draw 'roundrectangle 150,34 262,118 8,8' \
  -fill 'rgb(245,0,160)'  -draw 'roundrectangle 186,46 298,130 8,8' \
  -fill 'rgb(255,245,5)'  -draw 'roundrectangle 222,58 334,142 8,8' \
  -fill 'rgb(32,32,32)'   -draw 'roundrectangle 258,70 370,154 8,8' \
  -stroke 'rgb(224,224,224)' -strokewidth 2 -fill none \
  -draw 'roundrectangle 258,70 370,154 8,8' -stroke none \
  -fill white -font DejaVu-Sans-Bold -pointsize 58 -gravity north -annotate +0+166 'Platewell' \
  -fill 'rgb(200,255,200)' -font DejaVu-Sans -pointsize 15 -annotate +0+240 'image conversion server' \
  -fill 'rgb(192,192,192)' -draw 'rectangle 0,278 511,281' \
  +dither -colors 64 -type Palette -compress None BMP3:logo.bmp

# Check-box marks, 13 x 13: a framed white box, crossed or empty.
convert -size 13x13 xc:white +antialias -fill none -stroke black -strokewidth 1 \
  -draw 'rectangle 0,0 12,12' -type Palette -compress None BMP3:nocross.bmp
convert -size 13x13 xc:white +antialias -fill none -stroke black -strokewidth 1 \
  -draw 'rectangle 0,0 12,12' -draw 'line 3,3 9,9' -draw 'line 9,3 3,9' \
  -type Palette -compress None BMP3:cross.bmp

# Program icon, 32 x 32 and 16 x 16: the four offset plates on the deep blue ground.
convert -size 32x32 xc:'rgb(0,60,130)' \
  -fill 'rgb(0,190,240)' -draw 'rectangle 3,3 17,15' \
  -fill 'rgb(245,0,160)' -draw 'rectangle 8,8 22,20' \
  -fill 'rgb(255,245,5)' -draw 'rectangle 13,13 27,25' \
  -fill 'rgb(32,32,32)' -stroke 'rgb(224,224,224)' -draw 'rectangle 17,17 30,29' \
  \( +clone -resize 16x16 \) -colors 16 platewell.ico

# New-profile wizard, 120 x 290: the four plates standing on the deep blue ground.
convert -size 120x290 gradient:'rgb(0,110,168)-rgb(0,0,100)' \
  -fill 'rgb(0,190,240)' -draw 'roundrectangle 18,40 78,110 6,6' \
  -fill 'rgb(245,0,160)' -draw 'roundrectangle 30,70 90,140 6,6' \
  -fill 'rgb(255,245,5)' -draw 'roundrectangle 42,100 102,170 6,6' \
  -fill 'rgb(32,32,32)' -draw 'roundrectangle 54,130 114,200 6,6' \
  -fill white -font DejaVu-Sans-Bold -pointsize 16 -gravity south -annotate +0+40 'Profile' \
  +dither -colors 64 -type Palette -compress None BMP3:profile_wizard.bmp
# Crop frame icons of the Resolution page, 32 x 32: a page with the frame in red,
# near its top-left and its bottom-right corner.
convert -size 32x32 xc:'rgb(192,192,192)' -fill white -stroke black -draw 'rectangle 2,4 29,27' \
  -stroke 'rgb(200,0,0)' -fill none -draw 'rectangle 5,7 20,20' -colors 16 crop_frame_outer.ico
convert -size 32x32 xc:'rgb(192,192,192)' -fill white -stroke black -draw 'rectangle 2,4 29,27' \
  -stroke 'rgb(200,0,0)' -fill none -draw 'rectangle 11,11 26,24' -colors 16 crop_frame_inner.ico

# Wizard picture of the first-start and new-channel wizards, 120 x 210: the four offset
# plates stacked on the deep blue ground.
convert -size 120x210 gradient:'rgb(0,110,168)-rgb(0,0,100)' \
  -fill 'rgb(0,190,240)'  -draw 'roundrectangle 14,20 78,68 6,6' \
  -fill 'rgb(245,0,160)'  -draw 'roundrectangle 26,44 90,92 6,6' \
  -fill 'rgb(255,245,5)'  -draw 'roundrectangle 38,68 102,116 6,6' \
  -fill 'rgb(32,32,32)'   -draw 'roundrectangle 50,92 114,140 6,6' \
  -fill 'rgb(192,192,192)' -draw 'rectangle 0,206 119,209' \
  +dither -colors 64 -type Palette -compress None BMP3:wizard.bmp
# Waterfall storage, 58 x 38 (bitmap 161 of the file-purging panel, framed to 60 x 40):
# three folders stepping down to the right, files flowing from each to the next.
convert -size 58x38 xc:'rgb(192,192,192)' +antialias -stroke black -strokewidth 1 \
  -fill 'rgb(255,220,110)' -draw 'rectangle 3,4 19,14' -draw 'rectangle 3,2 9,4' \
  -fill 'rgb(240,190,80)' -draw 'rectangle 21,14 37,24' -draw 'rectangle 21,12 27,14' \
  -fill 'rgb(220,160,60)' -draw 'rectangle 39,24 55,34' -draw 'rectangle 39,22 45,24' \
  -fill none -stroke 'rgb(0,0,160)' -draw 'line 15,16 15,19' -draw 'line 15,19 19,19' \
  -draw 'line 33,26 33,29' -draw 'line 33,29 37,29' \
  -type Palette -compress None BMP3:waterfall.bmp
