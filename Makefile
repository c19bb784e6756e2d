# Front door for building, running and testing Nubo (after scripts/install-deps.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all configure build run test bench clean

all: build

configure:
	cmake -S . -B $(BUILD) -G Ninja -DNUBO_TESTS=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (with its sound files and pictures), in the same build directory with the
# same flags, configured without the tests: a later "make test" builds only the tests on top.
run:
	cmake -S . -B $(BUILD) -G Ninja -DNUBO_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target nubo
	$(BUILD)/bin/nubo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
