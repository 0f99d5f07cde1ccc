# QUELT Analysis: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install whatever Debian packages are missing first.

SHELL := /bin/bash
BUILD_DIR ?= build/release
JOBS ?= $(shell nproc)

# Everything the build, the tests and the tools need, from Debian's packages.
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libqcustomplot-dev \
            libeigen3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
FUZZ_PACKAGES := clang libclang-rt-14-dev
DOC_PACKAGES := pandoc
BENCH_PACKAGES := python3-scipy hyperfine

SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: run test deps build asan fuzz bench screenshot docs clean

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
	@test -f readme.rtf || cp docs/readme.rtf . 2>/dev/null || true
	./$(BUILD_DIR)/quelt-analysis

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset release -j $(JOBS)

asan: deps
	cmake --preset asan-ubsan > /dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ctest --preset asan-ubsan -j $(JOBS)

# A PNG of the window, drawn offscreen, with an example run loaded and analysed when there is one.
SCREENSHOT_RUN ?= $(wildcard examples/mq741_run.csv)
screenshot: build
	@mkdir -p docs
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/quelt_screenshot docs/screenshot.png $(SCREENSHOT_RUN)

clean:
	rm -rf build
