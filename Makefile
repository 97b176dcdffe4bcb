# The one entry point of the project: make deps | test | test-asan | run | bench

# Every Debian package the build, the tests and the benchmarks need, in one place.
#   build:      cmake ninja-build g++ make ccache
#   tests:      libgtest-dev libgmock-dev, and the independent oracles
#               libgmp-dev lrslib glpk-utils libcdd-tools phcpack
#   benchmarks: libbenchmark-dev
#   sanitizers and fuzzing: clang libclang-rt-14-dev
DEBS := cmake ninja-build g++ make ccache \
        libgtest-dev libgmock-dev libgmp-dev lrslib glpk-utils libcdd-tools phcpack \
        libbenchmark-dev clang libclang-rt-14-dev

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs (all targets run at once).
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test configure-asan build-asan test-asan run bench fuzz

deps:
	@missing=""; \
	for p in $(DEBS); do \
	  dpkg-query -W -f='$${db:Status-Abbrev}' $$p 2>/dev/null | grep -q '^ii' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; \
	    echo "  apt-get update && apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEM_SANITIZE=ON \
	      -DZEM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

configure-asan: deps $(ASAN_BUILD)/build.ninja

build-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Any sanitizer report aborts the test that made it, so the run fails.
test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

# zem, the terminal program, in the current folder (which may hold a
# zemini.zem start-up script).
run: build
	@exec $(BUILD)/bin/zem

bench: build
	@found=0; for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" || exit 1; \
	done; [ $$found = 1 ] || echo "No benchmarks are built yet."

# The libFuzzer targets of fuzz/, built with clang apart from the main build
# and run for FUZZ_SECONDS each; any crash, hang, leak or sanitizer report
# fails.
$(FUZZ_BUILD)/build.ninja:
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)
