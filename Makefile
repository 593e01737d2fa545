# Thin wrappers over CMake presets. `make play` and `make test` are the two commands of the README.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

FUZZ_SECONDS ?= 60
SOAK_HOURS ?=

.PHONY: play test test-asan fuzz soak bench build release format bootstrap clean

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

release: bootstrap
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: release
	./build/release/src/app/quickhop $(ARGS)

test: build
	@ctest --preset dev -j $(JOBS)

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

# The content fuzzer (its own clang build in build/fuzz) for FUZZ_SECONDS; fails on any crash.
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@tools/fuzz/run-content-fuzzer $(FUZZ_SECONDS)

# Simulated hours of random play over every level (one per level unless SOAK_HOURS is given);
# fails when memory or open files grow.
soak: build
	@./build/dev/tools/soak/soak $(if $(SOAK_HOURS),--hours $(SOAK_HOURS))

bench: release
	@for b in build/release/tools/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
