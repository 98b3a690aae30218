# SPDX-License-Identifier: MIT
SHELL := /bin/bash
# A thin front over CMake: the build tree is build/, the program build/cramer.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# cmake --build starts make again below this one, and each level would
# announce every directory it enters and leaves.
MAKEFLAGS += --no-print-directory

.PHONY: all configure build program run test install uninstall package dist format fuzz sanitize lint bench clean \
  verify-format verify-words verify-det windows package-windows test-windows web test-web cross test-cross test-arches arm64 test-arm64 \
  packages release

# $(call configure_tree,TREE,CMAKE OPTIONS): configures TREE once, from the
# sources here; a tree already configured keeps its cache.
configure_tree = test -f $(1)/CMakeCache.txt || $(CMAKE) -S . -B $(1) $(2)

all: build

configure:
	@$(call configure_tree,$(BUILD))

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# Only this machine's program, build/cramer: no test framework is needed to
# build it. The other platforms' tests compare their programs with it.
program: configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target cramer

run: program
	@$(BUILD)/cramer

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

PREFIX ?= /usr/local
install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX) --strip

# Removes the files the last install listed in its manifest, and the
# program's own documentation directory once it is empty. The manifest
# names the paths without DESTDIR: give uninstall the DESTDIR install had.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "make uninstall: no $(BUILD)/install_manifest.txt: nothing was installed from $(BUILD)" >&2; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do rm -fv -- "$(DESTDIR)$$f"; done < $(BUILD)/install_manifest.txt
	@sed -n 's:/[^/]*$$::p' $(BUILD)/install_manifest.txt | sort -u | grep '/cramer$$' | while IFS= read -r d || [ -n "$$d" ]; do \
	  [ ! -d "$(DESTDIR)$$d" ] || rmdir --ignore-fail-on-non-empty -- "$(DESTDIR)$$d"; done

# The release tarball of the tracked files: build/cramer-<version>.tar.gz.
# Configured again first: a build tree older than the target lacks it.
dist:
	@$(CMAKE) -S . -B $(BUILD) >/dev/null
	@$(CMAKE) --build $(BUILD) --target dist

format:
	clang-format -i $(SOURCES)

# Each fuzz target under libFuzzer for FUZZ_SECONDS, from its seed corpus:
# the whole dialogue on arbitrary bytes, on sessions of words and keys,
# single number words against the C library, and keys typed at a terminal
# against a model of its screen.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Short inputs keep a run cheap (the output of a long one costs most under
# the sanitizers) and still reach systems of order 4 or 5; raise it for depth.
FUZZ_MAX_LEN ?= 64
# A byte is a token there: 128 of them are a session with order-9 systems.
FUZZ_SESSION_MAX_LEN ?= 128
# Keys at a terminal: enough for lines that wrap after the longest prompts.
FUZZ_EDITOR_MAX_LEN ?= 256
# The logic is in fuzz/run.sh, which make gives these.
FUZZ_VARIABLES = CMAKE JOBS FUZZ_BUILD FUZZ_SECONDS FUZZ_MAX_LEN FUZZ_SESSION_MAX_LEN FUZZ_EDITOR_MAX_LEN
fuzz:
	@$(foreach v,$(FUZZ_VARIABLES),$(v)='$($(v))') $(SHELL) fuzz/run.sh

# Benchmarks in a Release build: the micro-benchmarks, then the piped
# sessions against the program as it was before (built alike from its
# commit, in BEFORE_BUILD) and against the floor program, as one table of
# targets.
BENCH_BUILD ?= build-release
BEFORE_COMMIT ?= 721626ac8d2b7ed206fb0b0f4e750c5da2033f6e
BEFORE_BUILD ?= build-before
# What it runs besides the compiler, each named with its package when missing.
BENCH_TOOLS = python3:python3 valgrind:valgrind callgrind_annotate:valgrind strace:strace /usr/bin/time:time git:git taskset:util-linux
# The logic is in bench/run.sh, which make gives these.
BENCH_VARIABLES = CMAKE JOBS BENCH_BUILD BEFORE_COMMIT BEFORE_BUILD BENCH_TOOLS BENCH_CMAKE_FLAGS
bench:
	@$(foreach v,$(BENCH_VARIABLES),$(v)='$($(v))') $(SHELL) bench/run.sh

# Every finite non-zero float's "%g" text against std::to_chars, on all
# cores, in a Release build; any mismatch fails.
VERIFY_BUILD ?= build-verify
verify-format:
	@$(call configure_tree,$(VERIFY_BUILD),-DCMAKE_BUILD_TYPE=Release)
	$(CMAKE) --build $(VERIFY_BUILD) -j $(JOBS) --target verify_format
	$(VERIFY_BUILD)/tests/verify_format

# Every word of one to seven bytes in fixed form, read from one 8-byte
# load, against the word reader's value and the formatter's text, and
# words of any bytes left to the reader unless of that form, on all
# cores, in a Release build; any difference fails.
verify-words:
	@test -f $(VERIFY_BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(VERIFY_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(VERIFY_BUILD) -j $(JOBS) --target verify_words
	$(VERIFY_BUILD)/tests/verify_words

# 10^9 condensation steps of every kind, with products and quotients,
# through the software extended arithmetic and the x87, on all cores, in a
# Release build; any difference fails. Only where long double is the x87's.
verify-det:
	@$(call configure_tree,$(VERIFY_BUILD),-DCMAKE_BUILD_TYPE=Release)
	$(CMAKE) --build $(VERIFY_BUILD) -j $(JOBS) --target verify_det
	$(VERIFY_BUILD)/tests/verify_det

# The whole test suite built with AddressSanitizer and UBSan; any report fails.
SAN_BUILD ?= build-asan
sanitize:
	@$(call configure_tree,$(SAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRAMER_SANITIZE=ON)
	$(CMAKE) --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=exitcode=87:print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Static checks: formatting, clang-tidy and cppcheck over the project's code.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
# Clang finds no C++ library of the cross compiler by itself: the compiler's own.
MINGW_CXX_INCLUDES = $(shell echo | x86_64-w64-mingw32-g++-posix -xc++ -E -Wp,-v - 2>&1 \
  | sed -n 's|^ \(/.*/c++.*\)$$|--extra-arg=-isystem\1|p')
lint: configure
	clang-format --dry-run -Werror $(SOURCES)
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) '/(text|console|dialogue|solver|tests)/' > $(BUILD)/clang-tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' $(BUILD)/clang-tidy.log; exit 1; }
	@if [ -f $(FUZZ_BUILD)/compile_commands.json ]; then clang-tidy -quiet -p $(FUZZ_BUILD) fuzz/*_fuzz.cpp; fi
	@# The Windows side and the tests under Wine, where make windows and make test-windows have built them.
	@if [ -f $(WINDOWS_BUILD)/compile_commands.json ]; then clang-tidy -quiet -p $(WINDOWS_BUILD) \
	  --extra-arg=--target=x86_64-w64-mingw32 $(MINGW_CXX_INCLUDES) $(filter console/windows/%.cpp,$(SOURCES)); fi
	@if [ -f $(WINE_TESTS)/compile_commands.json ]; then clang-tidy -quiet -p $(WINE_TESTS) tests/wine/*.cpp; fi
	@# The web side, where make web has built it. Its ProgramMode restores no
	@# mode: the destructor the shared header declares is a defaulted one.
	@if [ -f $(WEB_BUILD)/compile_commands.json ]; then clang-tidy -quiet -p $(WEB_BUILD) \
	  --checks=-performance-trivially-destructible console/web/*.cpp; fi
	cppcheck --enable=warning,performance,portability,style --std=c++17 --library=googletest --library=posix \
	  --error-exitcode=1 --inline-suppr --quiet -I . -I tests/support binary32 text console dialogue solver tests fuzz

# Windows, cross-compiled with MinGW-w64 (g++-mingw-w64-x86-64-posix) into
# build-windows/: the program alone, then the zip of it.
WINDOWS_BUILD ?= build-windows
windows:
	@$(call configure_tree,$(WINDOWS_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake)
	$(CMAKE) --build $(WINDOWS_BUILD) -j $(JOBS) --target cramer

package-windows: windows
	$(CMAKE) --build $(WINDOWS_BUILD) --target package_windows

# Its tests, run here under Wine (wine64) from a project of their own in
# build-windows/wine-tests: every transcript, the pipe cases, a bench
# session against the POSIX program, and the program at Wine's console.
WINE_TESTS = $(WINDOWS_BUILD)/wine-tests
test-windows: windows program
	$(CMAKE) --build $(WINDOWS_BUILD) -j $(JOBS) --target drive widths
	@test -f $(WINE_TESTS)/CMakeCache.txt || $(CMAKE) -S tests/wine -B $(WINE_TESTS) \
	  -DCRAMER_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) -DCRAMER_POSIX_PROGRAM=$(abspath $(BUILD))/cramer
	$(CMAKE) --build $(WINE_TESTS) -j $(JOBS)
	ctest --test-dir $(WINE_TESTS) --output-on-failure -j $(JOBS)

# The web build (emscripten, nodejs, npm) into build-web/: cramer.js, the
# program for node and for a page, and cramer.html, the page with the
# program and the terminal widget inlined. Emscripten finds Debian's
# JavaScript packages only through NODE_PATH.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_TOOLS = emcc:emscripten node:nodejs npm:npm
web:
	@need_who="make web"; . tests/tools/need.sh; for t in $(WEB_TOOLS); do need "$${t%%:*}" "$${t#*:}"; done
	@test -f $(WEB_BUILD)/CMakeCache.txt || $(WEB_ENV) $(CMAKE) -S . -B $(WEB_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) $(CMAKE) --build $(WEB_BUILD) -j $(JOBS) --target cramer_page

# Its tests, from a project of their own in build-web/web-tests: every
# transcript through node, and the page in headless Chromium (chromium)
# against the POSIX program under tmux (tmux).
WEB_TESTS = $(WEB_BUILD)/web-tests
test-web: web program
	@need_who="make test-web"; . tests/tools/need.sh; need chromium chromium; need tmux tmux
	@test -f $(WEB_TESTS)/CMakeCache.txt || $(CMAKE) -S tests/web -B $(WEB_TESTS) \
	  -DCRAMER_WEB_BUILD=$(abspath $(WEB_BUILD)) -DCRAMER_POSIX_PROGRAM=$(abspath $(BUILD))/cramer
	$(CMAKE) --build $(WEB_TESTS) -j $(JOBS)
	ctest --test-dir $(WEB_TESTS) --output-on-failure -j $(JOBS)
	@# The page's cases and its figures: the first prompt, a pasted 9x9, a resize.
	@cat $(WEB_TESTS)/page_report.txt

# Linux on the other processors of cmake/linux-architectures.txt (ARCH,
# Debian's name: arm64, armhf, armel, i386, ppc64el, s390x, mips64el,
# riscv64), cross-compiled with Debian's g++-<triplet> into build-ARCH/
# through the one toolchain file cmake/linux-cross.cmake. The tests run
# here under qemu-user's qemu-<cpu>, no binfmt needed: on the arches the
# table marks "full", the whole suite; on the others the unit tests, the
# transcripts, the read and write errors and a bench session against this
# machine's build/cramer, byte for byte (docs/architectures.md).
HOST_ARCH := $(shell dpkg --print-architecture 2>/dev/null || echo amd64)
ARCH ?= $(HOST_ARCH)
CROSS_TABLE = cmake/linux-architectures.txt
CROSS_ARCHES = $(shell awk '!/^\#/ && NF { print $$1 }' $(CROSS_TABLE))
cross_build = build-$(1)
CROSS_BUILD = $(call cross_build,$(ARCH))
# What the short set leaves out: the pseudo-terminal's tests, the hostile
# inputs and the signals.
CROSS_SHORT_EXCLUDE = '^(AtATerminal|ThroughAPipe|HugeInput|Signals|OrderWords)\.'
# A ctest regular expression, where only those tests are to run.
CROSS_TESTS ?=
cross_suite = $(shell awk -v a='$(1)' '$$1 == a { print $$5 }' $(CROSS_TABLE))
cross_known = @$(if $(filter $(ARCH),$(CROSS_ARCHES)),:,echo "make $@: ARCH=$(ARCH) is none of $(CROSS_ARCHES)" >&2; exit 1)

# More options for a new cross build tree's configuration.
CROSS_CMAKE_FLAGS ?=
cross:
	$(cross_known)
	@$(call configure_tree,$(CROSS_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DCRAMER_ARCH=$(ARCH) \
	  -DCRAMER_REFERENCE_PROGRAM=$(abspath $(BUILD))/cramer $(CROSS_CMAKE_FLAGS))
	$(CMAKE) --build $(CROSS_BUILD) -j $(JOBS) --target cramer

test-cross: cross program
	$(CMAKE) --build $(CROSS_BUILD) -j $(JOBS)
	ctest --test-dir $(CROSS_BUILD) --output-on-failure -j $(JOBS) \
	  $(if $(filter short,$(call cross_suite,$(ARCH))),-E $(CROSS_SHORT_EXCLUDE)) $(if $(CROSS_TESTS),-R '$(CROSS_TESTS)')

# Every one of them, one after the other.
test-arches: program
	@for a in $(CROSS_ARCHES); do echo "make test-arches: $$a"; $(MAKE) test-cross ARCH=$$a || exit 1; done

# The names the arm64 build had before the others came.
arm64:
	@$(MAKE) cross ARCH=arm64
test-arm64:
	@$(MAKE) test-cross ARCH=arm64

# A .deb of the program, its manual page, copyright and changelog: this
# machine's in build/, another architecture's (ARCH) in build-ARCH/, its
# Depends from dpkg-shlibdeps on that architecture's libraries (multiarch:
# dpkg --add-architecture ARCH, then libc6:ARCH, libstdc++6:ARCH and
# libgcc-s1:ARCH). cpack gives the archive's members the modes of the
# files it writes for them, so the umask is set for the package to be the
# same from any shell.
ifeq ($(ARCH),$(HOST_ARCH))
package: build
	cd $(BUILD) && umask 022 && cpack -G DEB
else
package: cross
	$(CMAKE) --build $(CROSS_BUILD) -j $(JOBS) --target cramer_docs
	cd $(CROSS_BUILD) && umask 022 && cpack -G DEB
endif

# Every architecture's .deb that this Debian can make: those whose libraries
# its archive has (the table's last column: riscv64's from Debian 13 on).
DEBIAN_MAJOR := $(shell cut -d. -f1 /etc/debian_version 2>/dev/null)
PACKAGE_ARCHES = $(shell awk -v d='$(DEBIAN_MAJOR)' '!/^\#/ && NF && $$6 <= d + 0 { print $$1 }' $(CROSS_TABLE))
packages:
	@for a in $(HOST_ARCH) $(filter-out $(HOST_ARCH),$(PACKAGE_ARCHES)); do $(MAKE) package ARCH=$$a || exit 1; done
	@for a in $(filter-out $(PACKAGE_ARCHES),$(CROSS_ARCHES)); do \
	  echo "make packages: no $$a package: Debian $(DEBIAN_MAJOR) has no $$a libraries for dpkg-shlibdeps" >&2; done

# Everything a release publishes, in one folder with their SHA256SUMS: the
# source tarball, every architecture's .deb, the Windows zip and the web
# page (with the site folder, where make web makes one).
RELEASE ?= $(BUILD)/release
VERSION = $(shell awk '/^project.cramer VERSION / { print $$3 }' CMakeLists.txt)
WEB_SITE ?= $(WEB_BUILD)/site
release: dist packages package-windows web
	rm -rf $(RELEASE)
	mkdir -p $(RELEASE)
	cp $(BUILD)/cramer-$(VERSION).tar.gz $(RELEASE)/
	cp $(BUILD)/cramer_$(VERSION)_$(HOST_ARCH).deb \
	  $(foreach a,$(filter-out $(HOST_ARCH),$(PACKAGE_ARCHES)),$(call cross_build,$(a))/cramer_$(VERSION)_$(a).deb) $(RELEASE)/
	cp $(WINDOWS_BUILD)/cramer-$(VERSION)-windows-x86_64.zip $(WEB_BUILD)/cramer.html $(RELEASE)/
	if [ -d $(WEB_SITE) ]; then cp -r $(WEB_SITE) $(RELEASE)/site; fi
	@# Every file, the site's too, by its path in the folder; the same
	@# bytes give the same sums, in any locale.
	cd $(RELEASE) && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum > SHA256SUMS
	@cat $(RELEASE)/SHA256SUMS
clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(VERIFY_BUILD) $(BEFORE_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) \
	  $(foreach a,$(CROSS_ARCHES),$(call cross_build,$(a)))
