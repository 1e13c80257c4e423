#!/usr/bin/env bash
# Draws the pictures of the channel sheet's printing and text-block pages with
# ImageMagick as Windows BMP files (8-bit colour table) beside this script. The BMP
# files are kept in the tree; run this again only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")"

page=(-size 56x72 xc:white -fill none -stroke 'rgb(96,96,96)' -draw 'rectangle 0,0 55,71'
      -fill 'rgb(0,120,190)' -stroke none)
text=(-stroke 'rgb(40,40,40)' -strokewidth 1)
out=(-type Palette -compress None)

# Print modes: a full page with text, a full page without text, thumbnails with text.
convert "${page[@]}" -draw 'rectangle 6,6 49,44' "${text[@]}" \
  -draw 'line 6,50 49,50' -draw 'line 6,55 49,55' -draw 'line 6,60 36,60' "${out[@]}" BMP3:print_full_text.bmp
convert "${page[@]}" -draw 'rectangle 6,6 49,65' "${out[@]}" BMP3:print_full.bmp
convert "${page[@]}" -draw 'rectangle 5,5 24,19' -draw 'rectangle 31,5 50,19' \
  -draw 'rectangle 5,36 24,50' -draw 'rectangle 31,36 50,50' "${text[@]}" \
  -draw 'line 5,24 24,24' -draw 'line 31,24 50,24' -draw 'line 5,28 20,28' -draw 'line 31,28 46,28' \
  -draw 'line 5,55 24,55' -draw 'line 31,55 50,55' -draw 'line 5,59 20,59' -draw 'line 31,59 46,59' \
  "${out[@]}" BMP3:print_thumbnails.bmp

# Text block logos: an image with its caption band, the logo left of the text or
# below it.
band=(-size 72x56 xc:white -fill none -stroke 'rgb(96,96,96)' -draw 'rectangle 0,0 71,55'
      -fill 'rgb(0,120,190)' -stroke none -draw 'rectangle 4,4 67,33')
convert "${band[@]}" -fill 'rgb(230,40,40)' -draw 'rectangle 4,37 17,51' "${text[@]}" \
  -draw 'line 22,40 67,40' -draw 'line 22,45 67,45' -draw 'line 22,50 52,50' "${out[@]}" BMP3:text_logo_left.bmp
convert "${band[@]}" "${text[@]}" -draw 'line 4,38 67,38' -draw 'line 4,42 52,42' \
  -fill 'rgb(230,40,40)' -stroke none -draw 'rectangle 4,46 27,52' "${out[@]}" BMP3:text_logo_below.bmp
