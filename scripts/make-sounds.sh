#!/bin/sh
# Makes the page's three recordings from synthesized noise bursts (sox) and
# encodes them as MP3 with an ID3 tag first (lame). Generator only: the
# generated files are committed, nothing at build or test time runs this.
# Needs: sox, lame (Debian packages sox, lame).
set -eu
cd "$(dirname "$0")/.."
out=web/public/assets
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One die hitting the table: a short, bright noise click.
sox -n -r 44100 -c 2 "$tmp/click.wav" synth 0.03 pinknoise fade q 0.001 0.03 0.026 highpass 900 lowpass 6000 gain -4
sox -n -r 44100 -c 2 "$tmp/knock.wav" synth 0.05 brownnoise fade q 0.002 0.05 0.045 lowpass 1800 gain -2

# Dice rattling in a cup for about 1.7 s: clicks at uneven offsets, thinning out.
set --
i=0
for t in 0.02 0.07 0.11 0.16 0.19 0.25 0.31 0.34 0.40 0.47 0.52 0.58 0.63 0.71 0.77 \
         0.84 0.90 0.99 1.06 1.12 1.21 1.30 1.38 1.49 1.60; do
  i=$((i + 1))
  src=click; [ $((i % 4)) -eq 0 ] && src=knock
  sox "$tmp/$src.wav" "$tmp/d$i.wav" pad "$t" 0
  set -- "$@" "$tmp/d$i.wav"
done
sox -m "$@" "$tmp/dice.wav" pad 0 0.2 trim 0 1.7 norm -2
# 32 kHz keeps it an MPEG-1 stream: at the MPEG-2.5 rates (11.025 kHz) a frame
# is shorter than the encoder delay, so a gapless decoder's first frame holds
# no samples and GStreamer's decoder complains on the terminal.
sox "$tmp/dice.wav" -r 32000 "$tmp/dice32.wav"
lame --quiet --cbr -b 64 -m s --resample 32 --id3v2-only --tt "Dice rattle" --ta "Mirthwick" \
  "$tmp/dice32.wav" "$out/dice-raw-DjMVdAO5.mp3"

# One card dealt: a swish of band-passed noise followed by a soft slap.
sox -n -r 48000 -c 2 "$tmp/swish.wav" synth 0.16 whitenoise band -n 2600 1800 fade q 0.01 0.16 0.09 gain -6
sox -n -r 48000 -c 2 "$tmp/slap.wav" synth 0.04 pinknoise lowpass 2500 fade q 0.001 0.04 0.035 gain -8
sox "$tmp/slap.wav" "$tmp/slapd.wav" pad 0.13 0
sox -m "$tmp/swish.wav" "$tmp/slapd.wav" "$tmp/card.wav"
sox "$tmp/card.wav" "$tmp/one.wav" pad 0.05 0 pad 0 1.4 trim 0 1.6 norm -3
lame --quiet --cbr -b 128 -m s --resample 48 --id3v2-only --tt "Deal one card" --ta "Mirthwick" \
  "$tmp/one.wav" "$out/deal-one-BcA7_q5Y.mp3"

# A run of cards dealt for about 2.7 s.
set --
i=0
for t in 0.03 0.21 0.38 0.57 0.74 0.93 1.10 1.29 1.46 1.65 1.82 2.01 2.18; do
  i=$((i + 1))
  sox "$tmp/card.wav" "$tmp/c$i.wav" pad "$t" 0
  set -- "$@" "$tmp/c$i.wav"
done
sox -m "$@" "$tmp/multi.wav" pad 0 1 trim 0 2.7 norm -3
lame --quiet --cbr -b 128 -m s --resample 48 --id3v2-only --tt "Deal cards" --ta "Mirthwick" \
  "$tmp/multi.wav" "$out/deal-multi-CrMPusXO.mp3"
