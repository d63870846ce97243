#!/usr/bin/env bash
# Draws the program icon at 256, 80, 64, 48, 32 and 16 pixels, 32 bits per pixel, into one .ico file.
#   make_icon.sh OUTPUT.ico
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A blue rounded tile with a white arrow pointing down into a tray.
convert -size 256x256 xc:none \
  -fill '#1f6fd1' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill white -draw 'polygon 128,206 58,124 100,124 100,44 156,44 156,124 198,124' \
  -fill white -draw 'rectangle 48,216 208,232' \
  "$work/base.png"
images=()
for size in 256 80 64 48 32 16; do
  convert "$work/base.png" -resize ${size}x${size} -define png:color-type=6 "PNG32:$work/$size.png"
  images+=("$work/$size.png")
done
# The large image stays PNG-compressed; the small ones are written as 32-bit bitmaps.
convert "${images[@]}" "$out"
