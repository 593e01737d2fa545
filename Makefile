# Thin wrappers over CMake presets. `make play` and `make test` are the two commands of the README.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

FUZZ_SECONDS ?= 60
SOAK_HOURS ?=

.PHONY: play test test-asan fuzz soak bench build release package screenshots format bootstrap clean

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

# Every benchmark, under one X server at 1920x1080 for those that open the window, then the table of
# their goals (the "| ... |" rows they print).
bench: release
	@xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'for b in build/release/tools/bench/bench_*; do \
	  [ -x "$$b" ] && echo "== $$b" && "$$b"; done' 2>/dev/null | tee build/release/bench.txt | grep -v '^| '
	@echo; echo "| what | now | goal | |"; echo "|---|---|---|---|"; grep '^| ' build/release/bench.txt

# The Debian package of the release build, then lintian's verdict on it when lintian is installed
# (it is not among the bootstrap packages: `apt-get install lintian`).
package: release
	@cd build/release && cpack -G DEB
	@if command -v lintian >/dev/null 2>&1; then \
		lintian --fail-on error build/release/quickhop_*.deb && echo "lintian: no errors"; \
	else echo "lintian is not installed: the package was not checked (apt-get install lintian)"; fi

# The pictures the AppStream file names, drawn by the release build in a virtual display.
SHOTS := build/screenshots
screenshots: release
	@mkdir -p $(SHOTS)
	@xvfb-run -a -s "-screen 0 1920x1080x24" ./build/release/src/app/quickhop --mute --data-dir $(SHOTS)/data \
		--frames 120 --capture $(SHOTS)/menu.png
	@xvfb-run -a -s "-screen 0 1920x1080x24" ./build/release/src/app/quickhop --mute --data-dir $(SHOTS)/data \
		--level 1 --taps tests/e2e/levels/level1.taps --frames 900 --capture $(SHOTS)/level1.png
	@xvfb-run -a -s "-screen 0 1920x1080x24" ./build/release/src/app/quickhop --mute --data-dir $(SHOTS)/data \
		--level 2 --taps tests/e2e/levels/level2.taps --frames 3000 --capture $(SHOTS)/level2.png
	@echo "screenshots in $(SHOTS): menu.png level1.png level2.png"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
