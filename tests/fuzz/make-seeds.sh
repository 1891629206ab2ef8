#!/usr/bin/env bash
# Makes the fuzz targets' seed inputs again (seeds/<target>/): small recordings made by
# korvex-rec and slices of them, WAV and G.722.1 files made with ffmpeg and korvex-cli, two
# language packs of res/lang and hand-made cases (further seeds, such as other recorders' ways of
# laying out a stream, go beside them by hand). Usage: make-seeds.sh BIN_DIR
# (the folder holding korvex-rec and korvex-cli, e.g. build-fuzz/bin).
set -euo pipefail
# x265 leaks on purpose when its encoder closes (tests/lsan.supp); the seeds do not care.
export ASAN_OPTIONS=detect_leaks=0
bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
seeds=$here/seeds
# Only the files named here are written again; seeds added by hand beside them stay.
mkdir -p "$seeds"/{stream,metadata,langpack,settings,g7221,merge}

# Recordings of ten small frames, two key frames each, covering the containers, codecs,
# sound, metadata records and encryption.
rec() { "$bin/korvex-rec" --size 96x64 --fps 25 --seconds 0.4 --gop 5 --bitrate 20k "$@"; }
s=$seeds/stream
rec --ivs --md --watermark 7,00:11:22:33:44:55,1,2,3 "$s/h264-meta.mp4"
rec --codec h265 --bframes 2 --audio ulaw --magic IMZR "$s/h265-bframes.mp4"
rec --encrypt 0123456789abcdef --nonce 0102030405060708 --audio none "$s/h264-encrypted.mp4"
rec --no-header --audio none "$s/ps-no-header.mpg"
rec --container es --no-header "$s/es.264"
rec --container es --codec h265 "$s/es-header.265"
# The merge reads recordings too: four of them, of each container.
for f in h264-meta.mp4 h265-bframes.mp4 ps-no-header.mpg es.264; do cp "$s/$f" "$seeds/merge/$f"; done

# Slices of those: the file header, metadata payloads, an encrypted body; times as text.
python3 - "$s" "$seeds/metadata" <<'PY'
import sys, pathlib
src, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
data = (src / "h264-meta.mp4").read_bytes()
(out / "header").write_bytes(data[:40])
n, at = 0, data.find(b"\x00\x00\x01\xbf")
while at >= 0 and n < 3:
    length = int.from_bytes(data[at + 4:at + 6], "big")
    (out / f"record-{n}").write_bytes(data[at + 6:at + 6 + length])
    n, at = n + 1, data.find(b"\x00\x00\x01\xbf", at + 6 + length)
enc = (src / "h264-encrypted.mp4").read_bytes()
at = enc.find(b"\x00\x00\x00\x01\x65")
end = enc.find(b"\x00\x00\x01", at + 5)
(out / "encrypted-body").write_bytes(enc[at + 5:min(end, at + 5 + 512)])
(out / "time-text").write_bytes(b"2026-02-28 23:59:59.999")
PY

# Language packs: English, and one with bare ampersands; a tiny hand-made pack.
cp "$here/../../res/lang/312.xml" "$seeds/langpack/english.xml"
cp "$(grep -l '& ' "$here"/../../res/lang/[0-9]*.xml | head -1)" "$seeds/langpack/ampersands.xml"
printf '<?xml version="1.0"?>\n<Language><String Key="A">x &amp; &#x1F600; \xc3\xa4</String><String Key="B"/></Language>\n' \
  > "$seeds/langpack/small.xml"

printf 'KorvexSettings 1\nnumber "Korvex Language" 1\ntext "Korvex Played File0" "/home/ann/cam 1.mp4"\n' \
  > "$seeds/settings/plain"
printf 'KorvexSettings 1\ntext "a\\\\b\\"c" "\\n\\r\\t\\x7f \xc3\xa4 \xf0\x9f\x98\x80"\nnumber "max" 4294967295\ntext "" ""\n' \
  > "$seeds/settings/escapes"

ffmpeg -nostdin -v error -f lavfi -i sine=frequency=500:sample_rate=16000:duration=0.1 -y "$seeds/g7221/tone.wav"
"$bin/korvex-cli" wav2g722 "$seeds/g7221/tone.wav" "$seeds/g7221/tone.g722" >/dev/null
ffmpeg -nostdin -v error -f lavfi -i sine=frequency=300:sample_rate=8000:duration=0.05 -ac 2 -c:a pcm_u8 -y "$seeds/g7221/stereo-u8.wav"
du -sh "$seeds"/*
