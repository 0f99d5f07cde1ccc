# QUELT Analysis: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install whatever Debian packages are missing first.

SHELL := /bin/bash
BUILD_DIR ?= build/release
JOBS ?= $(shell nproc)

# Everything the build, the tests and the tools need, from Debian's packages.
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev libqcustomplot-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libzip-dev libpugixml-dev \
            libcsv-dev libexpat1-dev nettle-dev libboost-dev fonts-dejavu-core poppler-utils xvfb xauth python3 \
            librsvg2-bin bash-completion
FUZZ_PACKAGES := clang libclang-rt-14-dev
DOC_PACKAGES := pandoc
# Making the Debian packages (CPack, dpkg-shlibdeps) and checking them as a machine installs them.
PACKAGE_PACKAGES := dpkg-dev file lintian desktop-file-utils appstream man-db
BENCH_PACKAGES := python3-scipy hyperfine time
# The cross compiler, the emulator and the target's own libraries (Debian's arm64 packages).
CROSS_PACKAGES := g++-aarch64-linux-gnu qemu-user libzip-dev:arm64 libpugixml-dev:arm64 nettle-dev:arm64 \
                  libboost-dev:arm64 libcsv-dev:arm64 libexpat1-dev:arm64

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: run test deps build asan tsan cross-aarch64 fuzz fuzz-smoke fuzz-build bench screenshot docs stress \
        realdata artefacts package package-check clean

define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:" $$missing; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

build: deps
	cmake --preset release > /dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	cp -u docs/readme.rtf readme.rtf
	./$(BUILD_DIR)/quelt-analysis

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS)

# The Debian packages of the release build, made by CPack from its install rules:
# $(PACKAGE_DIR)/quelt-analysis_<version>_<arch>.deb (and quelt-analysis-dev once the library is
# installed). `make package-check` then checks them with lintian, installs them, runs the program
# from the installed paths, purges them and checks that nothing is left behind.
PACKAGE_DIR ?= $(BUILD_DIR)/packages
package: build
	$(call install_missing,$(PACKAGE_PACKAGES))
	rm -rf $(PACKAGE_DIR)
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(PACKAGE_DIR)

package-check: package
	SUDO=$(SUDO) packaging/check_package.sh $(PACKAGE_DIR) $(BUILD_DIR)

# The analyses on several threads (the core's thread test, analyze --jobs, the ordered jobs) under
# ThreadSanitizer: any data race stops the run.
tsan: deps
	cmake --preset tsan > /dev/null
	cmake --build --preset tsan -j $(JOBS) --target quelt_analysis_tests quelt_cli_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build/tsan/tests/analysis/quelt_analysis_tests
	TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/cli/quelt_cli_tests \
	  --gtest_filter='OrderedJobs.*:CommandLineJobs.*:CommandLineAnalyze.*'

asan: deps
	cmake --preset asan-ubsan > /dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan-ubsan -j $(JOBS)

# The non-window code built for 64-bit ARM with Debian's cross compiler, GoogleTest from its
# sources, and every test run under qemu-user: the plain code builds and passes without the x86
# fast paths.
CROSS_BUILD_DIR ?= build/aarch64
cross-aarch64: deps
	@dpkg --print-foreign-architectures | grep -qx arm64 || $(SUDO) dpkg --add-architecture arm64
	$(call install_missing,$(CROSS_PACKAGES))
	cmake -S . -B $(CROSS_BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DQUELT_GUI=OFF -DQUELT_WERROR=ON > /dev/null
	cmake --build $(CROSS_BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(CROSS_BUILD_DIR) -j $(JOBS) --output-on-failure

# libFuzzer targets, one per parser of outside input, built with clang and the sanitizers.
# `make fuzz` runs each for FUZZ_SECONDS, `make fuzz-smoke` for 30 s; a failure stops with status 1.
FUZZ_BUILD_DIR ?= build/fuzz
FUZZ_SECONDS ?= 60

fuzz-build:
	$(call install_missing,$(FUZZ_PACKAGES))
	cmake --preset fuzz -B $(FUZZ_BUILD_DIR) > /dev/null
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target quelt_fuzzers

fuzz: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	fuzz/run_fuzzers.sh $(FUZZ_BUILD_DIR) 15

# Kills exports and settings saves at random moments, many times, and checks that every file is
# then the old whole file or the new whole file; also exports of one name from six processes at
# once. Not part of CI: it takes a few minutes. STRESS_KILLS kills of each kind.
STRESS_KILLS ?= 200
stress: build
	tests/robustness/kill_during_write.sh $(BUILD_DIR) $(STRESS_KILLS)

# PNGs of the window, drawn offscreen, with an example run loaded and analysed when there is one:
# as it opens on a 1920x1080 screen, and whole on a 1366x768 laptop screen; then the calibration
# plot's tab with the calibrated example settings and the unknown sample estimated.
SCREENSHOT_RUN ?= $(wildcard examples/mq741_run.csv)
screenshot: build
	@mkdir -p docs
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/quelt_screenshot docs/screenshot.png --screen 1920x1080 $(SCREENSHOT_RUN)
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/quelt_screenshot docs/screenshot-laptop.png --screen 1366x768 $(SCREENSHOT_RUN)
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/quelt_screenshot docs/screenshot-calibration.png --screen 1366x768 \
	  --settings examples/settings/calibrated_model.ini --calibration examples/unknown_sample.csv
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/quelt_screenshot docs/screenshot-plate.png --screen 1366x768 \
	  --plate tests/data/rdml/qpcr_rnasep_standards.rdml --target "RNase P" --well A4

# Stage benchmarks, the side-by-side comparison with the NumPy/SciPy pipeline and the batch goals;
# writes the table into bench/README.md. BENCH_ARGS=--quick for a shorter first look;
# QUELT_SIMD=OFF measures the plain code without its fast path (with BENCH_ARGS=--no-readme to
# print the tables only).
BENCH_ARGS ?=
QUELT_SIMD ?= ON
bench: deps
	$(call install_missing,$(BENCH_PACKAGES))
	cmake --preset bench -DQUELT_SIMD=$(QUELT_SIMD) > /dev/null
	cmake --build --preset bench -j $(JOBS)
	/usr/bin/python3 bench/compare.py --build build/bench $(BENCH_ARGS)

# The help document: docs/readme.rtf from docs/user_guide.md (quotes and dots kept as typed, so
# labels and messages read exactly as the window shows them) and the manual page
# docs/quelt-analysis.1 from its chapter "The command line"; then the check that the guide and
# the help document mention every message of the program.
docs:
	$(call install_missing,$(DOC_PACKAGES) python3)
	pandoc -s -f markdown-smart docs/user_guide.md -o docs/readme.rtf
	python3 docs/manpage.py build
	python3 docs/check_messages.py

# The automatic threshold on published real runs (not part of CI: the runs are not in the
# repository). REALDATA is the folder holding truth.csv and runs/.
REALDATA ?= ../shared/realdata
realdata: build
	$(call install_missing,python3)
	python3 tools/realdata_check.py $(REALDATA) --program $(BUILD_DIR)/quelt-analysis

# Instrument artefacts (spikes, steps, humps, drift, noise, thinner sampling, scale, a falling
# plateau, an early rise) added to the same runs one at a time: negatives turned positive,
# positives lost and the largest TTP shift per method, in decades. BEFORE=another build of
# quelt-analysis puts its figures beside. Not part of CI.
BEFORE ?=
artefacts: build
	$(call install_missing,python3)
	python3 tools/artefact_check.py $(REALDATA) --program $(BUILD_DIR)/quelt-analysis $(if $(BEFORE),--before $(BEFORE))

clean:
	rm -rf build
