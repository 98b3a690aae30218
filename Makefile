# SPDX-License-Identifier: MIT
SHELL := /bin/bash
# A thin front over CMake: the build tree is build/, the program build/cramer.
BUILD ?= build
CMAKE ?= cmake
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build run test install package format fuzz sanitize lint bench clean verify-format

all: build

configure:
	@test -f $(BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(BUILD)

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/cramer

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

PREFIX ?= /usr/local
install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

# A .deb of the program and its manual page, in build/.
package: build
	cd $(BUILD) && cpack -G DEB

format:
	clang-format -i $(SOURCES)

# The whole dialogue under libFuzzer for FUZZ_SECONDS, from the seed corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Short inputs keep a run cheap (the output of a long one costs most under
# the sanitizers) and still reach systems of order 5; raise it for depth.
FUZZ_MAX_LEN ?= 64
fuzz:
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CXX=clang++ $(CMAKE) -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O3 -g' -DCRAMER_FUZZ=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target dialogue_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	ASAN_OPTIONS=malloc_context_size=0 $(FUZZ_BUILD)/fuzz/dialogue_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) \
	  -dict=fuzz/dialogue.dict -print_final_stats=1 $(FUZZ_BUILD)/corpus fuzz/corpus 2>&1 \
	  | tee $(FUZZ_BUILD)/fuzz.log | grep -E '^(Done|stat::number_of_executed_units|==|invariant)' ; \
	  test $${PIPESTATUS[0]} -eq 0

# Benchmarks in a Release build: the micro-benchmarks, then the piped
# sessions against the floor program, as one table of targets.
BENCH_BUILD ?= build-release
bench:
	@test -f $(BENCH_BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCRAMER_BENCH=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/micro_bench
	python3 bench/session/run.py $(BENCH_BUILD)

# Every finite non-zero float's "%g" text against std::to_chars, on all
# cores, in a Release build; any mismatch fails.
VERIFY_BUILD ?= build-verify
verify-format:
	@test -f $(VERIFY_BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(VERIFY_BUILD) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(VERIFY_BUILD) -j $(JOBS) --target verify_format
	$(VERIFY_BUILD)/tests/verify_format

# The whole test suite built with AddressSanitizer and UBSan; any report fails.
SAN_BUILD ?= build-asan
sanitize:
	@test -f $(SAN_BUILD)/CMakeCache.txt || $(CMAKE) -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRAMER_SANITIZE=ON
	$(CMAKE) --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=exitcode=86:detect_leaks=1 UBSAN_OPTIONS=exitcode=87:print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Static checks: formatting, clang-tidy and cppcheck over the project's code.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
lint: configure
	clang-format --dry-run -Werror $(SOURCES)
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	run-clang-tidy -quiet -j $(JOBS) -p $(BUILD) '/(console|dialogue|solver|tests)/' > $(BUILD)/clang-tidy.log 2>&1 \
	  || { grep -E 'error:|warning:' $(BUILD)/clang-tidy.log; exit 1; }
	@if [ -f $(FUZZ_BUILD)/compile_commands.json ]; then clang-tidy -quiet -p $(FUZZ_BUILD) fuzz/dialogue_fuzz.cpp; fi
	cppcheck --enable=warning,performance,portability,style --std=c++17 --library=googletest --library=posix \
	  --error-exitcode=1 --inline-suppr --quiet -I . console dialogue solver tests fuzz

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(VERIFY_BUILD)
