# The two everyday commands: `make run` and `make test`.
# The test build: no build type, so it compiles fastest.
BUILD ?= build
# The program a clerk starts is the optimised build that `make bench` measures, each in a
# folder of its own.
OPTIMISED_BUILD_TYPE ?= Release
RUN_BUILD ?= build-run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The address and undefined-behaviour sanitizer build, also the one without precompiled headers.
SANITIZE_BUILD ?= build-sanitize
# A ctest -R pattern to run only part of the suite under the sanitizers; empty: all of it.
SANITIZE_TESTS ?=
# Test layers (tests/<layer>, space-separated) to build and run under the sanitizers; empty:
# everything is built and every layer runs.
SANITIZE_LAYERS ?=
space := $(subst ,, )

.PHONY: run test build configure setup bench clean check-format build-sanitize sanitize ci fuzz

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A development run talks to no real remote host unless one is named.
HALCYN_REMOTE_HOST ?= http://127.0.0.1:9
export HALCYN_REMOTE_HOST

run: setup
	@cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(OPTIMISED_BUILD_TYPE) -DHALCYN_BUILD_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target halcyn
	$(RUN_BUILD)/halcyn

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

check-format: setup
	@scripts/check-format

build-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DHALCYN_SANITIZE=ON -DHALCYN_PCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS) $(if $(SANITIZE_LAYERS),--target $(addprefix test_,$(SANITIZE_LAYERS)))

# The whole suite under the sanitizers, in a build without precompiled headers.
sanitize: build-sanitize
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(if $(SANITIZE_TESTS),-R '$(SANITIZE_TESTS)') $(if $(SANITIZE_LAYERS),-L '^($(subst $(space),|,$(strip $(SANITIZE_LAYERS))))$$')

# The libFuzzer build (clang) of the fuzz cases the suite runs seeded; each program runs
# FUZZ_SECONDS, its corpus kept in the build folder, a crashing input saved beside it.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= recordReading databaseImport remoteDocument csvRoundTrip

fuzz:
	@scripts/setup --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DHALCYN_FUZZ=ON -DHALCYN_PCH=OFF -DHALCYN_WERROR=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_programs
	@for c in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$c $(FUZZ_BUILD)/crashes || exit 1; \
	  echo "== fuzz_$$c for $(FUZZ_SECONDS) s"; \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizer/ubsan.supp \
	  $(FUZZ_BUILD)/tests/fuzz/libfuzzer/fuzz_$$c -max_total_time=$(FUZZ_SECONDS) -timeout=30 \
	    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$c- \
	    $(FUZZ_BUILD)/corpus/$$c || exit 1; \
	done

# What CI runs.
ci:
	@.ci/run

# Every benchmark program at its full size, with its targets; CI runs each at its tiny size as a
# test (label bench) of the normal build. A program that misses its target does not stop the
# others: each prints its lines, and the failed ones are named at the end.
bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=$(OPTIMISED_BUILD_TYPE) -DHALCYN_BUILD_TESTS=OFF -DHALCYN_BUILD_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@failed=; while read -r b; do QT_QPA_PLATFORM=offscreen HALCYN_REMOTE_HOST=http://127.0.0.1:9 "$$b" </dev/null || failed="$$failed $$(basename "$$b")"; done < build-bench/bench/programs.txt; \
	  if [ -n "$$failed" ]; then echo "bench: failed:$$failed"; exit 1; fi

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-bench
