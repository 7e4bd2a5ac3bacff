# Tonewell: `make run` and `make test` do all the set-up on a fresh Debian machine.
.PHONY: deps run test bench fuzz simulate-amp format format-check clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# ccache hits across clones in other folders need both of these.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

deps:
	@scripts/install-deps

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tonewell
	./build/release/tonewell

# The format check runs first: it takes seconds and keeps the tree in one style.
# The test build is GCC's; the fuzz targets' sources are checked with clang as well, so
# that `make fuzz` keeps building (the tests replay every fuzz target's seeds).
test: deps format-check
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	scripts/check-fuzz-sources build/debug $(JOBS)
	ctest --preset debug -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tonewell_bench
	./build/release/bench/tonewell_bench

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	scripts/run-fuzzers build/fuzz/fuzz $(or $(FUZZ_SECONDS),60)

# The real program against one simulated amplifier: make simulate-amp MODEL="Voviva Dovir"
# (ARGS="--screenshot out.png" and the other options of scripts/simulate-amp).
simulate-amp:
	JOBS=$(JOBS) scripts/simulate-amp "$(or $(MODEL),list)" $(ARGS)

# clang-format with the repository's .clang-format over the C++ sources.
CLANG_FORMAT ?= clang-format
FORMAT_SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)

format: deps
	$(CLANG_FORMAT) -i --style=file $(FORMAT_SOURCES)

# Fails, listing every file and line clang-format would change; changes nothing.
format-check: deps
	$(CLANG_FORMAT) --dry-run --Werror --style=file $(FORMAT_SOURCES)

clean:
	rm -rf build
