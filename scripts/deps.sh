#!/usr/bin/env bash
# Installs the Debian 12 packages the player, its tools and its tests need. Safe to run again:
# it only asks apt when something is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libqt6svg6
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-gl gstreamer1.0-x gstreamer1.0-alsa qt6-qpa-plugins
  libsdl2-dev libtinyxml-dev libjpeg-dev nettle-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libc6-dbg
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick fonts-liberation fonts-noto-cjk
  weston qt6-wayland
  espeak-ng
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin lintian
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  # With their recommendations: video and sound sinks, Mesa and Qt's platform themes come that way.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
