# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: run test build configure setup bench clean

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

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALCYN_BUILD_TESTS=OFF -DHALCYN_BUILD_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then HALCYN_REMOTE_HOST=http://127.0.0.1:9 "$$b" || exit 1; fi; done

clean:
	rm -rf $(BUILD) build-bench
