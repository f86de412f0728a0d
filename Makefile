# Front door. `make run` starts the main program on the bundled demo; `make test` builds and runs
# every test, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# checker's tests under ThreadSanitizer.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run run-letterwright test test-dev test-asan test-tsan bench fuzz format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

# ARGS=/mdi places the windows inside the main window.
ARGS ?=
run: deps
	@scripts/run $(ARGS)

# Letterwright on the demo's letter (LETTER=path opens another document).
LETTER ?= demo/Scenario/Sample/letter.scrb
run-letterwright: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target letterwright
	build/dev/src/texttool/letterwright "$(LETTER)"

test: test-dev test-asan test-tsan

test-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The checker's tests (library on 1 and 4 threads, and the program) under ThreadSanitizer.
test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target test_check layerwright-check
	ctest --preset tsan -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@scripts/bench

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
