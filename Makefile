# The two everyday commands: `make run` and `make test`.
BUILD ?= build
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

.PHONY: run test build configure setup bench clean check-format build-sanitize sanitize ci

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A development run talks to no real remote host unless one is named.
HALCYN_REMOTE_HOST ?= http://127.0.0.1:9
export HALCYN_REMOTE_HOST

run: build
	$(BUILD)/halcyn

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

# What CI runs.
ci:
	@.ci/run

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALCYN_BUILD_TESTS=OFF -DHALCYN_BUILD_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then HALCYN_REMOTE_HOST=http://127.0.0.1:9 "$$b" || exit 1; fi; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-bench
