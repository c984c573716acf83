#!/bin/sh
# Installs, by Debian package name and only when missing, everything the
# build, the game, the tool and the tests need.
set -e
PKGS="cmake g++ make pkg-config libsdl2-dev libopenal-dev libassimp-dev libstb-dev
libfreetype-dev libgtk-3-dev libx11-dev libxtst-dev libgl1-mesa-dri xvfb xauth xdotool x11-utils
xfonts-base fonts-ipafont-gothic imagemagick libgtest-dev libgmock-dev
googletest libbenchmark-dev clang libclang-rt-14-dev"
MISSING=""
for p in $PKGS; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || MISSING="$MISSING $p"
done
if [ -n "$MISSING" ]; then
    SUDO=""
    [ "$(id -u)" = 0 ] || SUDO=sudo
    echo "installing:$MISSING"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $MISSING
fi
