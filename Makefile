# Entry points for people and CI. Every target that builds first makes sure the machine is set up.
JOBS ?= $(shell nproc)
CMAKE_NATIVE = cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_TESTS=ON -DKELVARA_VIEWER_PAGE=$(VIEWER_HTML)
CMAKE_WIN32 = cmake -S . -B build/win32 -DCMAKE_BUILD_TYPE=Release -DKELVARA_TESTS=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DKELVARA_NATIVE_DIR=$(CURDIR)/build/native -DKELVARA_WIN64_EXE=$(CURDIR)/build/win64/kelvara.exe -DKELVARA_VIEWER_PAGE=$(VIEWER_HTML)
# kelvara.exe for x86-64, on our own platform layer (cmake/mingw-x86_64.cmake, win32/kelvara64.cmake).
CMAKE_WIN64 = cmake -S . -B build/win64 -DCMAKE_BUILD_TYPE=Release -DKELVARA_TESTS=ON -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DKELVARA_NATIVE_DIR=$(CURDIR)/build/native -DKELVARA_WIN32_DIR=$(CURDIR)/build/win32 -DKELVARA_VIEWER_PAGE=$(VIEWER_HTML)
CMAKE_ASAN = cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DKELVARA_TESTS=ON -DKELVARA_VIEWER_PAGE=$(VIEWER_HTML) -DKELVARA_SANITIZE=address,undefined
# Data races: the stand-in's surfaces and objects, convert's workers.
CMAKE_TSAN = cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARA_TESTS=ON -DKELVARA_VIEWER_PAGE=$(VIEWER_HTML) -DKELVARA_SANITIZE=thread
# libFuzzer needs clang: the fuzz targets have a build of their own, instrumented throughout.
CMAKE_FUZZ = CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DKELVARA_SANITIZE=fuzzer-no-link,address,undefined -DKELVARA_TESTS=ON
FUZZ_SECONDS ?= 60
CMAKE_BENCH = cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DKELVARA_TESTS=ON
# The WebAssembly build. Emscripten's optimizer needs Debian's node modules (node-acorn).
WEB_ENV = NODE_PATH=/usr/share/nodejs
CMAKE_WEB = $(WEB_ENV) emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DKELVARA_TESTS=ON -DKELVARA_NATIVE_DIR=$(CURDIR)/build/native

PREFIX ?= /usr/local
# The viewer page that `kelvara view` shows, made by the WebAssembly build: the tests, the
# installer and `make install` (unless VIEWER_PAGE=FILE gives one) build it first.
VIEWER_HTML = $(CURDIR)/build/web/viewer.html
VIEWER_PAGE ?=

.PHONY: setup viewer-page native win32 win64 asan tsan web abi test test-native test-win32 test-win64 test-asan test-tsan test-web fuzz bench bench-web demo sample install uninstall dist deb clean

setup:
	@scripts/setup

native: setup
	@$(CMAKE_NATIVE) >/dev/null
	@cmake --build build/native -j $(JOBS)

# The installer carries the 64-bit kelvara.exe and the viewer page too: they are built first.
win32: setup win64 viewer-page
	@$(CMAKE_WIN32) >/dev/null
	@cmake --build build/win32 -j $(JOBS)

win64: setup
	@$(CMAKE_WIN64) >/dev/null
	@cmake --build build/win64 -j $(JOBS)

asan: setup
	@$(CMAKE_ASAN) >/dev/null
	@cmake --build build/asan -j $(JOBS)

# The module, the npm package's folder and the viewer page: build/web.
web: setup
	@$(CMAKE_WEB) >/dev/null
	@$(WEB_ENV) cmake --build build/web -j $(JOBS)

# The viewer page alone, for `kelvara view` (the tests, the installer, make install).
viewer-page:
	@command -v emcmake >/dev/null || { echo "the viewer page is made with Emscripten, which scripts/setup installs (make install: or VIEWER_PAGE=FILE)" >&2; exit 1; }
	@$(CMAKE_WEB) >/dev/null
	@$(WEB_ENV) cmake --build build/web -j $(JOBS) --target kelvara_viewer

tsan: setup
	@$(CMAKE_TSAN) >/dev/null
	@cmake --build build/tsan -j $(JOBS)

test-native: native viewer-page
	ctest --test-dir build/native --output-on-failure -j $(JOBS)

test-asan: asan viewer-page
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build/asan --output-on-failure -j $(JOBS)

test-win32: win32 native
	ctest --test-dir build/win32 --output-on-failure -j $(JOBS)

test-win64: win64 win32 native
	ctest --test-dir build/win64 --output-on-failure -j $(JOBS)

# The web build is held to the native one's bytes, so the native build comes first.
test-web: web native
	ctest --test-dir build/web --output-on-failure -j $(JOBS)

test-tsan: tsan viewer-page
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --test-dir build/tsan --output-on-failure -j $(JOBS)

test: test-native test-win32 test-win64 test-asan test-tsan test-web

# Each fuzz target for FUZZ_SECONDS (default 60), side by side; fails on any finding.
fuzz: setup
	@$(CMAKE_FUZZ) >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target kelvara-fuzz-seeds fuzz_import fuzz_unpack fuzz_directory
	@fuzz/run build/fuzz $(FUZZ_SECONDS)

# The benchmarks (bench/README.md), in a Release build of their own; never part of test.
# BENCH_ARGS go to the benchmark program, e.g. BENCH_ARGS=--benchmark_filter=Unpack.
bench: setup
	@$(CMAKE_BENCH) >/dev/null
	@cmake --build build/bench -j $(JOBS) --target kelvara_bench kelvara-benchlib kelvara-benchimport kelvara
	build/bench/kelvara_bench --benchmark_out=build/bench/results.json --benchmark_out_format=json $(BENCH_ARGS)
	bench/peak_memory.sh build/bench

# The module under node against the native build, on the same graphics (bench/README.md).
bench-web: setup web
	@$(CMAKE_BENCH) >/dev/null
	@cmake --build build/bench -j $(JOBS) --target kelvara_webpath_bench kelvara-benchlib
	bench/web/run.sh build/bench build/web/package

# The main job on the bundled sample library.
demo: native
	@scripts/demo build/native/kelvara out

# Stores the description of libkelvara's ABI that the guard holds the library to (tests/lib/abi.sh):
# after a release, or with a new soname.
abi: native
	@bash tests/lib/abi.sh --store build/native/lib/libkelvara.so.1 .

# Regenerates the bundled sample library with our writer.
sample: native
	@build/native/kelvara-mksample samples/demo.kqlib

# The Linux tools as a plain CMake build makes them (build/release), installed under PREFIX
# (DESTDIR for a staged install); nothing is set up on the machine. A build folder copied or
# moved here from elsewhere is made anew, keeping the record of what it installed.
# uninstall removes what that install made (build/release/install_manifest.txt, install_made.txt).
RELEASE = build/release
install: $(if $(VIEWER_PAGE),,viewer-page)
	@if [ -f $(RELEASE)/CMakeCache.txt ] && ! grep -qxF 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(RELEASE)/CMakeCache.txt; then \
	    find $(RELEASE) -mindepth 1 -maxdepth 1 ! -name 'install_*.txt' -exec rm -rf {} +; fi
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DKELVARA_VIEWER_PAGE="$(abspath $(or $(VIEWER_PAGE),$(VIEWER_HTML)))"
	cmake --build $(RELEASE) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix "$(abspath $(PREFIX))"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(RELEASE)/install_manifest.txt -DMADE=$(RELEASE)/install_made.txt -P desktop/uninstall.cmake

# Release artefacts in build/dist, with SHA256SUMS beside them: the source archive of the tracked
# files, and the Debian packages that dpkg-buildpackage builds from it in build/deb (kelvara: the
# command and the desktop's entries; libkelvara1 and libkelvara-dev: the C library;
# python3-kelvara: its Python module). Their
# Build-Depends are what the build needs; dpkg-buildpackage checks them.
VERSION := $(shell scripts/version)
DEB_ARCH = $(shell dpkg-architecture -qDEB_HOST_ARCH 2>/dev/null || echo amd64)
DEBS = $(foreach package,kelvara libkelvara1 libkelvara-dev,$(package)_$(VERSION)-1_$(DEB_ARCH).deb) \
	python3-kelvara_$(VERSION)-1_all.deb
dist:
	@scripts/dist build/dist
	@cd build/dist && sha256sum $$(ls kelvara-*.tar.gz *.deb 2>/dev/null) >SHA256SUMS && cat SHA256SUMS

deb:
	@scripts/deb build/deb $(JOBS) >build/deb.log 2>&1 || { tail -40 build/deb.log; exit 1; }
	@mkdir -p build/dist && cp $(addprefix build/deb/,$(DEBS)) build/deb/kelvara-$(VERSION).tar.gz build/dist/
	@cd build/dist && sha256sum $$(ls kelvara-*.tar.gz *.deb 2>/dev/null) >SHA256SUMS && cat SHA256SUMS

clean:
	rm -rf build out
