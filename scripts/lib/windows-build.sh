# Sourced by the scripts that build Kelvo for Windows (scripts/test-windows, scripts/package).
# configure_windows TREE PAGE [FLAG...] configures in TREE a cross build with Debian's mingw-w64
# (Release, static executables; the core, kelvo.exe with its WebView2 loader and resources, and
# the installer) that embeds the page already built in PAGE, with any further CMake flags. The
# configure step's chatter is shown only when it fails.
configure_windows() {
  local tree="$1" page="$2"
  shift 2
  local configured
  if ! configured="$(cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DKELVO_GTK_SHELL=OFF \
    -DKELVO_PAGE_DIR="$page" "$@" 2>&1)"; then
    printf '%s\n' "$configured" >&2
    return 1
  fi
}
