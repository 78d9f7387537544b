# Sourced by the desktop tests: a home and a data path of the test's own, pointing at the
# prefix that install.sh installed into, so that the machine's own settings play no part.
desktop_scratch=$1
prefix=$desktop_scratch/prefix
# The source archive is unpacked here, a folder of its own whose name is not ASCII.
tree_parent="$desktop_scratch/copied tree $(printf 'caf\xc3\xa9')"
export HOME=$desktop_scratch/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_DATA_DIRS=$prefix/share:/usr/share
export XDG_RUNTIME_DIR=$HOME/runtime
# What the programs run here put in a temporary folder (the desktop entry's sheet) stays here.
export TMPDIR=$HOME/tmp
# gio needs no session bus for local files; without these it would try to start one.
export GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*" >&2; exit 1; }
# package.sh installs our Debian package into the machine's /usr and holds this lock for as long
# as it is there; what looks at /usr meanwhile (whether the machine by itself knows our type,
# Inkscape's extensions) waits for it: the suites of several trees may run at once.
system_lock=/run/lock/kelvara-usr.lock
without_package() { flock -s "$system_lock" "$@"; }
