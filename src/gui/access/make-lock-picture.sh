#!/usr/bin/env bash
# Draws the 50 x 50 padlock shown in the password windows (lock.png beside this script).
# Needs ImageMagick's convert; run it again only to change the picture.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 50x50 xc:none \
  -fill none -stroke '#5a5a64' -strokewidth 5 -draw 'arc 13,5 37,31 180,360' \
  -draw 'line 13,18 13,24' -draw 'line 37,18 37,24' \
  -stroke '#7a5a10' -strokewidth 1 -fill '#e8b830' -draw 'roundrectangle 6,22 44,46 4,4' \
  -fill '#f5d870' -stroke none -draw 'rectangle 9,25 41,28' \
  -fill '#3a2a08' -draw 'circle 25,32 25,35.5' -draw 'polygon 23,33 27,33 28,41 22,41' \
  -strip PNG32:lock.png
