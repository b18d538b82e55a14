# Drives CMake. `make run` and `make test` work on a fresh Debian 12 machine as root.
ROOT        := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
BUILD       ?= build
SOURCES     ?= $(ROOT)/../shared/data-sources
PROG        := $(BUILD)/prog
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60

.PHONY: deps configure build data run test bench fuzz asan screenshots clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DKES_SOURCES_DIR=$(abspath $(SOURCES)) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Compiles the public releases into the program's data folder, unless the folder is newer than
# the compiler and every source it reads.
DATA_STAMP := $(PROG)/data/datafiles.manifest
data: build
	@if [ -f $(DATA_STAMP) ] && [ -z "$$(find $(PROG)/kesdata $(SOURCES)/ $(ROOT)/tools/kesdata/samples/ -newer $(DATA_STAMP) -print -quit)" ]; then \
	  echo "Data folder is current: $(PROG)/data"; \
	else \
	  $(PROG)/kesdata --sources $(SOURCES) --out $(PROG)/data; \
	fi

# Registers the lookup server and asks it for an all-codes lookup through the session bus.
run: data
	@bash scripts/run-lookup.sh $(PROG) LookupAllCodes diabetes with foot ulcer

test: data
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: data
	@for b in $(BUILD)/bench/*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; "$$b" || exit 1; done

# PNGs of every window at scale 1 and 2 (build/screenshots/scale1, scale2), off-screen.
screenshots: data
	@for scale in 1 2; do \
	  out=$(BUILD)/screenshots/scale$$scale; rm -rf $$out; mkdir -p $$out; \
	  for s in $(BUILD)/shots/*; do \
	    [ -f "$$s" ] && [ -x "$$s" ] || continue; \
	    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$$scale KES_SCREENSHOT_DIR=$$out "$$s" || exit 1; \
	  done; \
	done

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B $(BUILD)-asan -G Ninja -DKES_SANITIZE=ON -DKES_BENCH=OFF -DKES_SOURCES_DIR=$(abspath $(SOURCES)) >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@$(BUILD)-asan/prog/kesdata --sources $(SOURCES) --out $(BUILD)-asan/prog/data
	@ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS with its seeds; fails with the whole report of a
# target that finds a fault (fuzz/run_fuzzers.sh).
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja -DKES_FUZZ=ON -DKES_TESTS=OFF -DKES_BENCH=OFF -DKES_SOURCES_DIR=$(abspath $(SOURCES)) >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@bash fuzz/run_fuzzers.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
