# The one entry point of the project: make deps | test | test-asan | run | bench | fuzz

# The Debian packages each target needs. A target checks only its own
# groups: as root it installs what is missing, as another user it prints
# the apt-get line to run and stops.
#   build:   the compiler and build tools, and the libraries the default
#            build compiles against (the unit tests are part of it)
#   oracles: the independent tools the tests check against (lrs/lrsnash,
#            glpsol, phc, python3 with NumPy, SciPy and networkx, ghostscript)
#   bench:   Google Benchmark, and GLPK's library (the in-process peer of
#            the linear-program solver, linked into its benchmark only)
#   fuzz:    clang with libFuzzer and its sanitizer runtimes
#   window:  wxWidgets, a virtual display and the screenshot and document
#            tools of their tests, for the window programs
# ccache is used when present and never required.
BUILD_DEBS  := cmake ninja-build g++ make libgtest-dev libgmp-dev
ORACLE_DEBS := lrslib glpk-utils phcpack python3-numpy python3-scipy python3-networkx \
               ghostscript
BENCH_DEBS  := libbenchmark-dev libglpk-dev python3
FUZZ_DEBS   := clang libclang-rt-14-dev
WINDOW_DEBS := libwxgtk3.2-dev xvfb xauth libxtst6 imagemagick poppler-utils

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs (all targets run at once).
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
# CI=1 (set by .ci/run) turns every compiler warning into an error.
CI ?= 0
ifeq ($(CI),1)
WERROR := ON
else
WERROR := OFF
endif

.PHONY: deps deps-build deps-oracles deps-bench deps-fuzz deps-window \
        configure build test configure-asan build-asan test-asan run bench fuzz \
        check-layering

# $(call need,<packages>): installs (as root) or names (otherwise) the
# missing packages of the list.
define need
@missing=""; \
for p in $(1); do \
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
endef

deps: deps-build deps-oracles deps-bench deps-fuzz deps-window
deps-build:
	$(call need,$(BUILD_DEBS))
deps-oracles:
	$(call need,$(ORACLE_DEBS))
deps-bench:
	$(call need,$(BENCH_DEBS))
deps-fuzz:
	$(call need,$(FUZZ_DEBS))
deps-window:
	$(call need,$(WINDOW_DEBS))

# Configuring again is cheap and keeps the warning setting of this run.
configure: deps-build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEM_WERROR=$(WERROR) \
	      $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: deps-oracles build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# The sanitizer build links the subsystems as shared libraries, so that its
# test programs do not each carry an instrumented copy of all of them.
configure-asan: deps-build
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEM_SANITIZE=ON -DZEM_SHARED_LIBS=ON \
	      -DZEM_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DZEM_WERROR=$(WERROR) \
	      $(CMAKE_FLAGS)

build-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Any sanitizer report aborts the test that made it, so the run fails.
test-asan: deps-oracles build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

# zem, the terminal program, in the current folder (which may hold a
# zemini.zem start-up script). make ends with zem's own status. zem runs as
# a job of its own (bash's job control), the terminal's foreground while it
# runs: a Ctrl-C reaches zem alone, since make, given one, would wait for
# zem and then end as interrupted whatever zem did. A Ctrl-Z suspends zem
# and make's job with it, and the job's fg resumes both.
RUN_AS_JOB := set -m; $(BUILD)/bin/zem; status=$$?; \
  while [ -n "$$(jobs -s)" ]; do kill -TSTP 0; fg >/dev/null; status=$$?; done; \
  exit $$status
run: build
	@exec bash -c '$(RUN_AS_JOB)'

# The benchmarks race the same oracles the tests use.
bench: deps-bench deps-oracles build
	@found=0; for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" || exit 1; \
	done; [ $$found = 1 ] || echo "No benchmarks are built yet."

# The libFuzzer targets of fuzz/, built with clang apart from the main build
# and run for FUZZ_SECONDS each; any crash, hang, leak or sanitizer report
# fails.
fuzz: deps-build deps-fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# No library includes a header of a subsystem above it.
check-layering:
	.ci/check-layering
