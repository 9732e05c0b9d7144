#!/usr/bin/env bash
# Installs everything the build and the tests need (Debian; run as root or with sudo).
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config git \
    juce-modules-source \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev \
    libxinerama-dev libxcursor-dev libgl-dev libcurl4-gnutls-dev libjpeg-dev libpng-dev zlib1g-dev \
    libflac-dev libvorbis-dev libogg-dev \
    googletest libgtest-dev libbenchmark-dev libpugixml-dev \
    xvfb xauth
