#!/bin/sh
# Makes the sample HEIC photo of LEEME.md with Debian 12's programs: ImageMagick's `convert`
# (imagemagick), `exiv2` (exiv2) and `heif-enc` (libheif-examples). Overwrites it.
set -eu
cd "$(dirname "$0")"
temporal=$(mktemp -d)
trap 'rm -rf "$temporal"' EXIT

# 64 × 48, blue on the left fading to sand on the right.
convert -size 48x64 gradient:'#3a7bd5-#f0c27b' -rotate 270 -quality 90 "$temporal/base.jpg"
exiv2 \
    -M"set Exif.Image.Make Acme" \
    -M"set Exif.Image.Model Acme X100" \
    -M"set Exif.Photo.DateTimeOriginal 2024:05:12 14:33:20" \
    -M"set Exif.GPSInfo.GPSLatitudeRef N" \
    -M"set Exif.GPSInfo.GPSLatitude 19/1 25/1 5743/100" \
    -M"set Exif.GPSInfo.GPSLongitudeRef W" \
    -M"set Exif.GPSInfo.GPSLongitude 99/1 7/1 5955/100" \
    "$temporal/base.jpg"
# heif-enc carries the JPEG's Exif block into the HEIC file.
heif-enc -q 60 "$temporal/base.jpg" -o camara.heic
