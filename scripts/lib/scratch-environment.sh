# Sourced by the scripts that run the desktop program (scripts/test-desktop, scripts/kill-test): a
# throw-away home for everything the program and its toolkit write, removed when the script ends,
# and nothing that reaches the user's own session.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch"/{data,cache,config,home,runtime}
chmod 700 "$scratch/runtime"
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime"
# No session bus (so a Kelvo the user runs is never reached): settings stay in memory and file
# choosers use GTK's own dialog.
unset DBUS_SESSION_BUS_ADDRESS
export GSETTINGS_BACKEND=memory GTK_USE_PORTAL=0 NO_AT_BRIDGE=1
# GTK and WebKit keep some memory until exit by design; the sanitizers still catch everything else.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
