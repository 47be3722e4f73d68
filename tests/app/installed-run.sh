#!/bin/sh
# Installs the game into a prefix of its own and starts the installed
# executable as a player would: from another working folder, the installed
# tree read-only (as an ordinary user, also when the tests run as root), with
# a home of its own for the profile, the settings and the caches.
# The prefix is a fresh temporary folder, since the ordinary user must reach
# it (a build tree under a private home folder would not let it in).
#   installed-run.sh BUILD_DIR
set -eu
build=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/wildpaw-install.XXXXXX")
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
mkdir -p "$root/elsewhere" "$root/home"
cmake --install "$build" --prefix "$root/prefix" >"$root/install.log"
fail() { echo "installed-run: $*" >&2; exit 1; }

exe="$root/prefix/bin/wildpaw"
entry="$root/prefix/share/applications/wildpaw.desktop"
icon="$root/prefix/share/icons/hicolor/128x128/apps/wildpaw.png"
[ -x "$exe" ] || fail "no $exe"
[ -f "$root/prefix/share/wildpaw/content/project.json" ] || fail "no content beside the executable"
[ -f "$icon" ] || fail "no icon at $icon"
grep -qx "Exec=\"$exe\"" "$entry" || fail "$entry does not start $exe"
grep -qx "Icon=$icon" "$entry" || fail "$entry does not show $icon"

chmod -R a-w "$root/prefix"
chmod 0777 "$root" "$root/elsewhere" "$root/home"
as_user=""
[ "$(id -u)" = 0 ] && as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
cd "$root/elsewhere"
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/config" XDG_CACHE_HOME="$root/home/cache"
export XDG_DATA_HOME="$root/home/data"
unset DISPLAY WAYLAND_DISPLAY
$as_user "$exe" --check-content
# The menu, then the game scene straight away: both from the installed content.
$as_user "$exe" --headless --seconds 2 --host none
$as_user "$exe" --headless --scene game --seconds 3 --host none
[ -f "$XDG_DATA_HOME/wildpaw/profile.db" ] || fail "no profile in the home of the run"
