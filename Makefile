# The two entry points: `make demo` runs the demo game, `make test` runs every test.
# Each sets up the machine (scripts/bootstrap), configures and builds as needed.

PRESET ?= dev
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test bootstrap configure build bench asan tsan fuzz cross cross-ci cross-configure clean

demo: build
	scripts/demo $(BUILD)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bootstrap:
	@scripts/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake --preset $(PRESET)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

bench:
	$(MAKE) PRESET=release build
	@for b in build/release/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done

asan:
	$(MAKE) PRESET=asan test

# ThreadSanitizer over the tests of what threads share without locks (the SDK relay and its
# event lists). Only those: the Java VM does not run under it, and the rest is main-thread code.
tsan: bootstrap
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target test_sdk_relay
	ctest --preset tsan -R '^test_sdk_relay[.]'

# The libFuzzer targets (clang); run one with e.g. build/fuzz/fuzz/json_decode -max_total_time=30
fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target json_decode dict_load base32_decode catalog template unzip gunzip gateway_answer content_range dap_frame

# The arm64 build (the phones' processor) with Debian's cross compiler; its tests run under the
# user-mode emulator. The bootstrap adds the cross compiler, the emulator and the arm64 libraries.
# `cross` builds and runs every test; `cross-ci` only the byte-exact core (the dictionaries,
# ciphers and digests, content and archives, the binding), which is what CI has time for.
CROSS_CI_TESTS := test_storage test_content test_engine_lua test_host
empty :=
space := $(empty) $(empty)
cross: cross-configure
	cmake --build --preset cross-arm64 -j $(JOBS)
	ctest --preset cross-arm64 -j $(JOBS)

cross-ci: cross-configure
	cmake --build --preset cross-arm64 -j $(JOBS) --target $(CROSS_CI_TESTS)
	ctest --preset cross-arm64 -j $(JOBS) -R '^($(subst $(space),|,$(CROSS_CI_TESTS)))[.]'

cross-configure:
	@scripts/bootstrap --cross
	cmake --preset cross-arm64

clean:
	rm -rf build
