# Two commands for a newcomer: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
TSAN_BUILD_DIR ?= build-tsan
JOBS ?= $(shell nproc)
ARGS ?=
CTEST_ARGS ?=
# The tests run on the optimised program built with AddressSanitizer and UndefinedBehaviorSanitizer,
# so one build and one run find wrong results and memory errors alike. AddressSanitizer does not
# report a read of memory nobody wrote: every new allocation up to 16 MB (a 4K picture's plane)
# is filled with 0xbe instead, so a picture built from such memory fails a picture comparison.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:malloc_fill_byte=190:max_malloc_fill_size=16777216 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test-build test test-quick test-tsan fuzz fuzz-check fuzz-rtf clean

all: build

deps:
	@bash scripts/install-deps.sh

# The program's build: the program, its engine and the developer tools, optimised, without the
# tests (`make test` builds those in their own folder). A warning does not stop it, since a newer
# compiler than ours brings new ones and the program must still start; WERROR=ON makes it fail on
# one, as CI builds it. A folder configured by an older Makefile is configured again.
WERROR ?= OFF
$(BUILD_DIR)/CMakeCache.txt: Makefile
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIPRUNNER_BUILD_TESTS=OFF \
	  -DCLIPRUNNER_WERROR=$(WERROR)
	@touch $@

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR) $(ARGS)

$(TEST_BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIPRUNNER_SANITIZE=ON \
	  -DCLIPRUNNER_WERROR=ON

test-build: deps $(TEST_BUILD_DIR)/CMakeCache.txt
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The edit loop: everything but the slow media tests.
test-quick: test-build
	cd $(TEST_BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -LE media \
	  $(CTEST_ARGS)

test-tsan: deps
	cmake -S . -B $(TSAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLIPRUNNER_TSAN=ON -DCLIPRUNNER_TEST_LABELS=threads \
	  -DCLIPRUNNER_WERROR=ON
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS) --target threads_tests
	cd $(TSAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -L threads $(CTEST_ARGS)

# Every reader's libFuzzer target, built with clang in build-fuzz; FUZZ_SECONDS sets each
# target's run time (default 60), FUZZ_TARGETS a subset. `fuzz` explores wherever chance leads;
# `fuzz-check`, which CI runs, replays the seeds and makes a set number of runs from a set seed,
# the same on every run of a commit.
fuzz:
	@bash scripts/fuzz.sh

fuzz-check:
	@FUZZ_FIXED=1 bash scripts/fuzz.sh

fuzz-rtf:
	@FUZZ_TARGETS=rtf bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(TSAN_BUILD_DIR) build-fuzz
