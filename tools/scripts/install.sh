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

# Files in the user's home are made by the user, so no folder there ends up owned by root.
as_user() {
    if [ "$user" != "$(id -un)" ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

staging="$(mktemp -d)"
cp -r "$bundle" "$staging/"
[ -d "$here/presets" ] && cp -r "$here/presets" "$staging/presets"
chmod -R a+rX "$staging"

as_user mkdir -p "$home/.vst3"
as_user rm -rf "$home/.vst3/Quillmere.vst3"
as_user cp -r "$staging/Quillmere.vst3" "$home/.vst3/"

presets="$home/.config/Velmont Works/Quillmere/Presets"
if [ -d "$staging/presets" ]; then
    as_user mkdir -p "$presets"
    as_user cp -r --no-clobber "$staging/presets/." "$presets/"
fi
rm -rf "$staging"
echo "Installed $home/.vst3/Quillmere.vst3 and the factory presets in $presets"
