# The front door: set-up, build, tests, demo and benchmarks.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Where `make install` puts bin/ostrel-cli, bin/ostrel-server and lib/.
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
# Let clones in other folders share ccache's entries.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: setup configure build test programs demo install bench format format-check fuzz fuzz-long clean
# The two programs and the libraries they link: what the demo runs.
PROGRAMS := ostrel-cli ostrel-server

setup:
	bash scripts/setup

# Everything, whatever an earlier `make demo` left in the build folder's settings.
configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DOSTREL_TESTS=ON -DOSTREL_BENCH=ON \
	  $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The tests build with warnings as errors (the build folder keeps the setting afterwards).
test: CMAKE_FLAGS += -DOSTREL_WARNINGS_AS_ERRORS=ON
test: build
	bash scripts/check-layers
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(JOBS)
	OSTREL_WARNINGS_AS_ERRORS=ON bash scripts/fuzz $(CURDIR)/build-fuzz 60

# Only the two programs, from the packages they need: no tests or benchmarks.
programs:
	bash scripts/setup demo
	cmake -S . -B $(BUILD_DIR) -G Ninja -DOSTREL_TESTS=OFF -DOSTREL_BENCH=OFF \
	  $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target $(PROGRAMS)

demo: programs
	bash scripts/demo $(BUILD_DIR)

# The two programs, stripped, with the libraries they need: see cmake/Install.cmake.
install: programs
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	bash scripts/bench $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.hpp' '*.def' | xargs clang-format -i

format-check:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror

fuzz: setup
	bash scripts/fuzz $(CURDIR)/build-fuzz 60

# Each target for 30 minutes with a random seed; the work corpus stays in build-fuzz/corpus/.
fuzz-long: setup
	bash scripts/fuzz $(CURDIR)/build-fuzz 1800 long

clean:
	rm -rf $(BUILD_DIR)
