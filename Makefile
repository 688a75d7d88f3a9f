# Set-up, build, run and test in one place. `make run` and `make test` install
# whatever Debian packages are missing first, so a fresh Debian 12 machine
# needs nothing else.

BUILD_DIR  ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS       ?= $(shell nproc)

# Packages the workbench and its tests need.
DEPS := cmake g++ make pkg-config \
	qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins \
	libgl-dev libglu1-mesa-dev libgl1-mesa-dri \
	libann-dev libgsl-dev libsuitesparse-dev libembree-dev libeigen3-dev \
	libgtest-dev libgmock-dev \
	xvfb xauth \
	python3-dev python3-numpy python3-pytest pybind11-dev \
	parallel slurm-wlm munge
# Peers and data the benchmarks compare against; only `make bench` installs them.
BENCH_DEPS := libbenchmark-dev libopenmesh-dev libboost-graph-dev libcgal-dev python3-sklearn
# The fuzzers need clang's libFuzzer and sanitizer runtimes.
FUZZ_DEPS := clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs the named packages that dpkg does not report as installed.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

.PHONY: all deps configure build run test test-asan bench fuzz clean

all: build

deps:
	$(call install_missing,$(DEPS))

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/plexo $(ARGS)

# The reader fuzzers, then every test, the GUI ones in a real window on a
# virtual X server.
test: build
	$(MAKE) fuzz
	cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1600x1200x24" \
	  ctest --output-on-failure -j $(JOBS)

# Every test except the GUI and Python ones, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build folder (Qt's libraries and
# the Python interpreter are not instrumented, so the GUI and the module stay
# off there). Any sanitizer report fails the test that triggered it.
ASAN_DIR ?= build-asan
ASAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLEXO_BUILD_GUI=OFF -DPLEXO_BUILD_PYTHON=OFF \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_C_FLAGS="$(ASAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(ASAN_FLAGS)"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The reader fuzzers (clang, libFuzzer, ASan + UBSan) in their own build
# folder, each run for FUZZ_SECONDS from the committed seeds (new inputs go to
# $(FUZZ_DIR)/corpus). Any crash, leak, sanitizer report, hang (-timeout) or
# memory blow-up (-rss_limit_mb) fails the target; the input that did it is
# left in $(FUZZ_DIR)/.
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZERS      := off obj ply load labels seg values pts
fuzz:
	$(call install_missing,$(DEPS) $(FUZZ_DEPS))
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPLEXO_BUILD_FUZZERS=ON -DPLEXO_BUILD_GUI=OFF -DPLEXO_BUILD_TESTS=OFF -DPLEXO_BUILD_PYTHON=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@set -e; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  echo "Running fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  if ! $(FUZZ_DIR)/bin/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	    -max_len=65536 -close_fd_mask=3 -print_final_stats=0 -dict=fuzz/$$f.dict \
	    -artifact_prefix=$(FUZZ_DIR)/fuzz_$$f- $(FUZZ_DIR)/corpus/$$f fuzz/corpus/$$f \
	    > $(FUZZ_DIR)/fuzz_$$f.log 2>&1; then \
	    tail -n 80 $(FUZZ_DIR)/fuzz_$$f.log; echo "fuzz_$$f FAILED (log: $(FUZZ_DIR)/fuzz_$$f.log)"; exit 1; \
	  fi; \
	  tail -n 1 $(FUZZ_DIR)/fuzz_$$f.log; \
	done

# Benchmarks against their peers (Release, own build folder), on the sample
# meshes that bench/fetch-sample-data.sh caches in $(BENCH_DIR)/data. Every
# bench_* runs (on a virtual X server, for the GL ones) and prints its
# ours / peer ratio; the target fails if any of them fails.
BENCH_DIR ?= build-bench
bench:
	$(call install_missing,$(DEPS) $(BENCH_DEPS))
	bench/fetch-sample-data.sh $(BENCH_DIR)/data
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DPLEXO_BUILD_BENCH=ON \
	  -DPLEXO_BUILD_TESTS=OFF -DPLEXO_BUILD_GUI=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@status=0; for b in $(BENCH_DIR)/bin/bench_*; do \
	  echo "== $$b"; \
	  xvfb-run -a -s "-screen 0 1600x1200x24" $$b || status=1; \
	done; exit $$status

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz $(ASAN_DIR)
