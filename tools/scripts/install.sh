#!/usr/bin/env bash
# Builds Quillmere in Release and installs the VST3 bundle into ~/.vst3 and the factory presets
# into the preset folder, leaving presets the user already has untouched.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
bash "$here/tools/scripts/deps.sh"

# Under sudo, install for the user who asked, not for root.
user="${SUDO_USER:-$(id -un)}"
home="$(getent passwd "$user" | cut -d: -f6)"

build="$here/build-release"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TESTS=OFF \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
cmake --build "$build" --target Quillmere_VST3 -j"$(nproc)"

bundle="$build/Quillmere_artefacts/Release/VST3/Quillmere.vst3"
mkdir -p "$home/.vst3"
rm -rf "$home/.vst3/Quillmere.vst3"
cp -r "$bundle" "$home/.vst3/"

presets="$home/.config/Velmont Works/Quillmere/Presets"
if [ -d "$here/presets" ] && [ -n "$(ls -A "$here/presets" 2>/dev/null)" ]; then
    mkdir -p "$presets"
    cp -r --no-clobber "$here/presets/." "$presets/"
fi

if [ "$user" != "$(id -un)" ]; then
    chown -R "$user": "$home/.vst3/Quillmere.vst3"
    [ -d "$home/.config/Velmont Works" ] && chown -R "$user": "$home/.config/Velmont Works"
fi
echo "Installed $home/.vst3/Quillmere.vst3"
