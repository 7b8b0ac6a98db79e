# Thin wrappers over CMake. Every target first installs what is missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test bench demo format soak clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@if [ -z "$$DISPLAY" ]; then \
		echo "No display: DISPLAY is not set. Start the game from a desktop session (or under Xvfb: xvfb-run -a make run)."; \
		exit 1; \
	fi
	cd $(BUILD) && ./kestrawn

test: build
	cd $(BUILD) && ctest --output-on-failure

bench: build
	@$(BUILD)/bench/kestrawn_bench
	@bench/whole_program.sh $(BUILD)

demo: build
	@mkdir -p demo
	KESTRAWN_ARTEFACT_DIR=$(CURDIR)/demo $(BUILD)/tests/e2e_tests --gtest_filter='Tour.*'
	@ls demo

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
