#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick when they are present.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libjpeg62-turbo-dev qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
          fonts-urw-base35 gawk help2man librsvg2-bin dpkg-dev file desktop-file-utils
          libqcustomplot-dev appstream bash-completion pandoc libmosquitto-dev mosquitto "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # Another apt-get holding the dpkg lock is waited for.
  apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq "${missing[@]}" >/dev/null
fi
