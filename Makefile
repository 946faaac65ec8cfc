# The set-up commands of the README: each installs what is missing first.
#   make run    build the program and start it
#   make test   build and run every test (also under the sanitizers)
#   make bench  build and run the benchmarks
#   make fuzz   fuzz every parser for SECONDS seconds each (clang)
#   make package  build the Debian package and check it with lintian
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

SECONDS ?= 60
FUZZ_JOBS ?= 4

.PHONY: deps build run test test-main test-asan test-tsan bench fuzz package clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

# Only the program and its sound packs, then Tessul itself.
run: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target tessul
	build/bin/tessul

test-main: build
	ctest --test-dir build -j $(JOBS) --output-on-failure --timeout 300 -O build/ctest.log

# The sound core again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSUL_CORE_ONLY=ON \
	  -DTESSUL_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 600 -O build-asan/ctest.log

# The concurrency tests under ThreadSanitizer; finding none is an error.
test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSUL_CORE_ONLY=ON -DTESSUL_WITH_APP=ON \
	  -DTESSUL_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	ctest --test-dir build-tsan -j $(JOBS) --output-on-failure --timeout 600 -L concurrency --no-tests=error \
	  -O build-tsan/ctest.log

# The three runs above, then one line that adds them up.
test: test-main test-asan test-tsan
	@scripts/test-summary build/ctest.log build-asan/ctest.log build-tsan/ctest.log

# Every fuzz harness under libFuzzer for SECONDS seconds (clang only, added by
# install-deps for this target alone), FUZZ_JOBS harnesses at a time.
fuzz:
	scripts/install-deps --fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTESSUL_CORE_ONLY=ON -DTESSUL_FUZZ=ON -DTESSUL_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run-fuzzers build-fuzz $(SECONDS) $(FUZZ_JOBS)

# The Debian package of the normal build, then Debian's checker on it: an error or a
# warning fails; informational and pedantic notes are shown.
package: build
	scripts/install-deps --package
	rm -f build/tessul_*.deb
	cd build && cpack
	lintian --display-info --pedantic --fail-on error,warning build/tessul_*.deb

bench: build
	build/bin/tessul_bench
	build/bin/tessul_latency_bench

clean:
	rm -rf build build-asan build-tsan build-fuzz
