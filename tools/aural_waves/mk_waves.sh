#!/usr/bin/env bash
# Makes the trainer's 124 aural-alert wave files in a directory: the tones and chimes with
# sox, the spoken alerts with espeak-ng (a male or a female voice by the name's _m or _f).
# Every file is 44.1 kHz, 16-bit stereo, so that its size / 172 is about its length in ms.
# Usage: mk_waves.sh <output directory> <wave_names.txt>
set -euo pipefail
out=$1
names=$2
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 44100 -c 2 -b 16)

tone() {   # tone <file> <sox synth effects...>
  local f=$1
  shift
  sox -n "${fmt[@]}" "$out/$f" "$@"
}

while IFS= read -r name; do
  [ -n "$name" ] || continue
  case "$name" in
    000_*) tone "$name" synth 0.5 sine 350 fade 0.01 0.5 0.02 ;;
    001_*) tone "$name" synth 0.5 sine 1000 fade 0.01 0.5 0.02 ;;
    002_*) tone "$name" synth 0.5 sine 2500 fade 0.01 0.5 0.02 ;;
    003_*) tone "$name" synth 0.12 sine 1000 fade 0.005 0.12 0.01 pad 0 0.08 repeat 1 ;;
    004_*) tone "$name" synth 0.6 sine 800:600 fade 0.01 0.6 0.05 ;;
    009_*) tone "$name" synth 0.2 sine 1000 fade 0.01 0.2 0.02 pad 0 0.1 repeat 2 ;;
    010_*) tone "$name" synth 0.8 sine 1500:1000 fade 0.01 0.8 0.05 ;;
    015_*) tone "$name" synth 0.3 sine 2000:1200 fade 0.01 0.3 0.02 repeat 2 ;;
    110_*) tone "$name" synth 0.8 sine 880 sine 1320 remix 1,2 1,2 fade 0.005 0.8 0.7 ;;
    123_*) tone "$name" synth 0.5 sine 880 sine 1320 remix 1,2 1,2 fade 0.005 0.5 0.45 repeat 2 ;;
    *)
      # The words of the name: no index, no voice or version suffix, blanks for underscores.
      words=${name%.wav}
      words=${words#???_}
      voice=en+m3
      case "$words" in
        *_f_Orig) words=${words%_f_Orig}; voice=en+f3 ;;
        *_f) words=${words%_f}; voice=en+f3 ;;
        *_m) words=${words%_m} ;;
      esac
      words=${words//_/ }
      espeak-ng -v "$voice" -s 150 -w "$tmp/speech.wav" "$words"
      sox "$tmp/speech.wav" "${fmt[@]}" "$out/$name"
      ;;
  esac
done < "$names"
