#!/bin/sh
# Turns the report's PPM pictures into labelled PNG strips (needs ImageMagick):
#   tools/sfx/pictures.sh build/sfx/report
set -e
cd "$1"
for f in s*.ppm; do
    convert "$f" -filter point -resize 'x320!' -gravity north -background black -fill white \
        -splice 0x16 -annotate +0+0 "${f%.ppm}" "${f%.ppm}.png"
done
convert s51.png s52.png s53.png s54.png s55.png s56.png -background gray30 -splice 6x0 +append fire.png
convert s40.png s42.png s43.png s44.png s46.png s47.png s48.png s49.png s50.png \
    -background gray30 -splice 6x0 +append pickups_ui.png
