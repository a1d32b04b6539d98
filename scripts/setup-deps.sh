#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages a make target needs, once:
#   setup-deps.sh run      building and running the editor (make, make run)
#   setup-deps.sh test     the tests (make test): run's, test's, package's and web's
#   setup-deps.sh web      the browser edition (make web)
#   setup-deps.sh package  the Debian package (make package)
#   setup-deps.sh bench    the benchmarks (make bench)
#   setup-deps.sh fuzz     the fuzz targets' build (make fuzz; clang is the caller's)
#   setup-deps.sh          everything above
# Runs apt-get directly as root, through sudo otherwise, and says so when it cannot.
set -u

# --- Building and running (make, make run) ------------------------------------------
run_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev)

# --- The tests (make test) ------------------------------------------------------------
test_packages=(libgtest-dev xvfb xdotool x11-utils xfonts-base xfonts-75dpi)
# xfonts-base, xfonts-75dpi: the fonts of the message boxes that SDL draws on X (the
# question before closing with unsaved edits, and its window test).

# --- The benchmarks (make bench) --------------------------------------------------------
bench_packages=(libbenchmark-dev)
# The window benchmarks' meter: XTest moves the pointer, DAMAGE sees the window change.
bench_packages+=(libxtst-dev libxdamage-dev)

# --- Packaging (make package, and the package test) ------------------------------------
# go-md2man writes the manual pages; dpkg-dev and file let CPack find the libraries the
# programs need; lintian, man-db, desktop-file-utils, appstream, shared-mime-info,
# libglib2.0-bin (gio) and bash-completion check what the package installs.
package_packages=(go-md2man dpkg-dev file lintian man-db desktop-file-utils appstream shared-mime-info
                  libglib2.0-bin bash-completion)

want_web=0
packages=()
case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}"); want_web=1 ;;
  web) packages=(cmake make); want_web=1 ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  bench) packages=("${run_packages[@]}" "${bench_packages[@]}") ;;
  fuzz) packages=("${run_packages[@]}" libgtest-dev) ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}" "${package_packages[@]}")
       want_web=1 ;;
  *) echo "grfedit: setup-deps.sh: unknown set '$1' (run, test, web, package, bench, fuzz)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
install_missing() {
[ ${#missing[@]} -eq 0 ] && return 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "grfedit: these packages are missing and this is not a Debian/Ubuntu system: ${missing[*]}" >&2
  return 1
fi
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
  echo "grfedit: installing ${missing[*]} with sudo"
else
  echo "grfedit: need root or sudo to install: ${missing[*]}" >&2
  return 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ -z "${apt_updated:-}" ]; then
  "${run[@]}" apt-get update -qq || { echo "grfedit: apt-get update failed" >&2; return 1; }
  apt_updated=1
fi
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
  { echo "grfedit: could not install: ${missing[*]}" >&2; return 1; }
}
install_missing || exit 1
[ "$want_web" -eq 1 ] || exit 0

# --- The browser edition (make web, the web tests) ---------------------------------
# emscripten, node, Chromium and npm, looked for as commands (node may come from
# elsewhere than Debian), then puppeteer-core as pinned in tests/web/package-lock.json.
# Without them the native build and tests still work: the web tests then report
# themselves skipped, saying why.
web_packages=()
command -v emcc >/dev/null 2>&1 || web_packages+=(emscripten)
command -v node >/dev/null 2>&1 || web_packages+=(nodejs)
command -v chromium >/dev/null 2>&1 || web_packages+=(chromium)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
[ -f /usr/share/nodejs/terser/package.json ] || web_packages+=(node-terser)
if [ ${#web_packages[@]} -gt 0 ]; then
  missing=("${web_packages[@]}")
  install_missing || echo "grfedit: the browser edition's tools could not be installed (${web_packages[*]}); the web tests will be skipped" >&2
fi
web_tests="$(dirname "$0")/../tests/web"
# The page's .zip writer (Download all), pinned in src/backends/web/package-lock.json.
web_page="$(dirname "$0")/../src/backends/web"
if command -v npm >/dev/null 2>&1 && [ ! -f "$web_page/node_modules/client-zip/index.js" ]; then
  (cd "$web_page" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null) ||
    echo "grfedit: npm could not install client-zip; make web needs it" >&2
fi
if command -v npm >/dev/null 2>&1 && [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null) ||
    echo "grfedit: npm could not install puppeteer-core; the browser test will be skipped" >&2
fi
exit 0
