#!/usr/bin/env bash
# The Python package as a user installs it: libkelvara by `cmake --install` into a prefix of its
# own, the package by `pip install --no-build-isolation` (offline, from a copy of the tree) into
# a folder of its own, then the pytest suite (test_python.py) with Debian's python3.
# In a sanitizer's build the interpreter loads its runtime first, as an instrumented library
# needs (ThreadSanitizer's options come from the caller, `make test-tsan`); the interpreter's own
# memory, kept until it exits, is no leak of ours.
# Usage: python.sh BUILD_DIR SOURCE_DIR SCRATCH [SANITIZE]
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$3
sanitize=${4:-}
rm -rf "$scratch"
mkdir -p "$scratch/tree"
scratch=$(cd "$scratch" && pwd)
for component in library development; do
    cmake --install "$build" --prefix "$scratch/prefix" --component "$component" >/dev/null || exit 1
done
cp -r "$source/python" "$source/CMakeLists.txt" "$scratch/tree/"
/usr/bin/python3 -m pip install --quiet --no-build-isolation --no-index --no-cache-dir --target "$scratch/site" \
    "$scratch/tree/python" 2>&1 | grep -v "Running pip as the 'root' user" || true
[ -f "$scratch/site/kelvara/py.typed" ] || { echo "FAIL: pip did not install the package with py.typed" >&2; exit 1; }
libdir=$(dirname "$(find "$scratch/prefix" -name libkelvara.so.1)")
export LD_LIBRARY_PATH="$libdir" PYTHONPATH="$scratch/site" PYTHONDONTWRITEBYTECODE=1
export KELVARA_CLI="$build/kelvara" KELVARA_TESTLIB="$build/kelvara-testlib" KELVARA_SAMPLES="$source/samples"
export KELVARA_SCRATCH="$scratch/work"
if [ -n "$sanitize" ]; then
    runtimes=()
    case "$sanitize" in *address*) runtimes+=("$(cc -print-file-name=libasan.so)") ;; esac
    case "$sanitize" in *undefined*) runtimes+=("$(cc -print-file-name=libubsan.so)") ;; esac
    case "$sanitize" in *thread*) runtimes+=("$(cc -print-file-name=libtsan.so)") ;; esac
    export LD_PRELOAD="${runtimes[*]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
cd "$scratch" && /usr/bin/python3 -m pytest -q -p no:cacheprovider "$source/tests/lib/test_python.py"
