# Thin wrappers over CMake presets. `make play` and `make test` are the two commands of the README.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: play test test-asan bench build release format bootstrap clean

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

bench: release
	@for b in build/release/tools/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
