# Shared by scripts/demo and scripts/test: install what is missing, then build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$ROOT/scripts/packages.txt" | grep -v '^$')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
  # The date tests run under fixed locales.
  local have
  have=$(locale -a 2>/dev/null)
  if ! grep -qi '^en_US.utf8$' <<<"$have" || ! grep -qi '^en_GB.utf8$' <<<"$have" || ! grep -qi '^de_DE.utf8$' <<<"$have"; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for l in "en_US.UTF-8 UTF-8" "en_GB.UTF-8 UTF-8" "de_DE.UTF-8 UTF-8"; do
      grep -q "^$l" /etc/locale.gen 2>/dev/null || echo "$l" | $sudo tee -a /etc/locale.gen >/dev/null
    done
    $sudo locale-gen >/dev/null
  fi
}

# Configures the build folder and builds the targets given (all without any).
# CI starts from an empty ccache, where it only costs time: there it is off.
# The network kit reads its test variables unless BRELVINOR_TEST_HOOKS=OFF
# (scripts/demo builds the library as it is used).
# SANITIZE=1 builds with both sanitizers; their instrumentation brings
# warnings of its own, so those stay warnings there.
build() {
  # BRELVINOR_WERROR=ON keeps a folder configured with warnings as errors as
  # it is, so that building into it does not rebuild everything.
  local werror="${BRELVINOR_WERROR:-OFF}" ccache=ON sanitize=OFF bench=ON
  local flags=()
  if [ "${CI:-}" = "true" ]; then
    werror=ON
    ccache=OFF
    # Line tables name the place of a failure; full debug information would
    # add a fifth to the library's build time and serves no one there.
    flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  fi
  if [ "${SANITIZE:-0}" = 1 ]; then
    sanitize=ON
    werror=OFF
    bench=OFF
  fi
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DBRELVINOR_WERROR="$werror" -DBRELVINOR_CCACHE="${BRELVINOR_CCACHE:-$ccache}" \
    -DBRELVINOR_TEST_HOOKS="${BRELVINOR_TEST_HOOKS:-ON}" \
    -DBRELVINOR_SANITIZE="$sanitize" -DBRELVINOR_BENCH="$bench" "${flags[@]}" >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
}

# What git reports of the source tree, build folders aside (.gitignore lists
# them; one given by BUILD_DIR inside the tree is left out too). Empty when
# the tree is not a git work tree.
tree_status() {
  git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  local exclude=()
  case "$BUILD_DIR/" in
    "$ROOT"/*) exclude=(":(exclude)${BUILD_DIR#"$ROOT"/}") ;;
  esac
  git -C "$ROOT" status --porcelain --untracked-files=all -- . "${exclude[@]}"
}
