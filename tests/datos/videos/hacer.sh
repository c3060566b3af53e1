#!/usr/bin/env bash
# Makes the sample videos of this folder with Debian's ffmpeg program (Debian 12: FFmpeg 5.1).
# Run once by hand; the videos are committed, so the suites need no ffmpeg program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
comun=(-hide_banner -loglevel error -y -fflags +bitexact)

# One second, 64 × 48, ten frames of blue with a red band down the left side, H.264.
fuente=(-f lavfi -i "color=c=blue:s=64x48:r=10:d=1,drawbox=x=0:y=0:w=12:h=48:color=red:t=fill")
h264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p -flags:v +bitexact)

ffmpeg "${comun[@]}" "${fuente[@]}" "${h264[@]}" -map_metadata -1 corto.mp4
# The same bytes under a name in capital letters.
cp corto.mp4 corto-mayusculas.MP4

# The same picture in QuickTime, with a display matrix that turns it 90° clockwise (the band ends
# on top) and the date it was made. FFmpeg 5.1 turns the "rotate" tag into a matrix only when it
# copies the stream, hence the second pass.
ffmpeg "${comun[@]}" -i corto.mp4 -c copy -metadata:s:v:0 rotate=270 \
    -metadata creation_time=2024-05-01T14:30:00Z girado.mov

# QuickTime Animation (RLE), which MP4 cannot hold, with a second of a 440 Hz tone as 16-bit PCM,
# and no date.
ffmpeg "${comun[@]}" "${fuente[@]}" -f lavfi -i "sine=frequency=440:sample_rate=44100:d=1" \
    -c:v qtrle -c:a pcm_s16le -map_metadata -1 animacion.mov
