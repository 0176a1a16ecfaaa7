#!/usr/bin/env bash
# Installs the Debian 12 packages this project needs to build, test and play.
# Only packages that are missing are installed; apt-get update runs only when something must be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev clang-format lld
  libsdl2-dev
  nlohmann-json3-dev
  libpugixml-dev
  libturbojpeg0-dev
  libspng-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  libstb-dev
  fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The save-format tests check our XML and binary saves against .NET's serializers under mono.
  mono-mcs mono-runtime libmono-system-core4.0-cil libmono-system-xml4.0-cil libmono-system-runtime-serialization4.0-cil
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
