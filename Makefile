# Orvantis: top-level commands. Each one installs what it needs first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps build test tsan asan demo shots bench fuzz clean format format-check package

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	bash tools/format.sh --check
	bash tools/run-tests.sh $(BUILD_DIR)

# The engine tests (labels unit, audio, video, net) under ThreadSanitizer, in build-tsan/.
tsan: deps
	ORV_TSAN_JOBS=$(JOBS) bash tools/tsan.sh

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer, the whole test
# suite run there, in build-asan/.
asan: deps
	ORV_ASAN_JOBS=$(JOBS) bash tools/asan.sh

demo: build
	bash tools/demo.sh $(BUILD_DIR)

# Every screen in English, Farsi, Arabic and Kurdish, drawn headless into
# $(BUILD_DIR)/shots/ with index.html showing the languages side by side.
shots: build
	bash tools/shots.sh $(BUILD_DIR)

# A Debian package of the player and velq, with its desktop entry, icons, metainfo and
# manual pages: $(BUILD_DIR)/orvantis_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

bench: build
	@bash tools/install-deps.sh --bench
	bash bench/run.sh $(BUILD_DIR)

format: deps
	bash tools/format.sh

# Fails, naming the files, when any source file is not as clang-format would write it.
format-check: deps
	bash tools/format.sh --check

clean:
	rm -rf $(BUILD_DIR)
