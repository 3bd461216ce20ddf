# The two entry points: `make demo` runs the demo game, `make test` runs every test.
# Each sets up the machine (scripts/bootstrap), configures and builds as needed.

PRESET ?= dev
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test bootstrap configure build bench asan tsan fuzz clean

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

clean:
	rm -rf build
