# Thin wrappers over CMake. Every target first installs what is missing: `make run` and
# `make install` only what the game needs, the others also what the tests need.
BUILD ?= build
JOBS ?= $(shell nproc)
# Tests run side by side: the end-to-end ones mostly wait on the game in real time, so several
# share a core (on two cores the end-to-end suite took 70 s 8 at a time, 138 s 4 at a time).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 4 )))
CMAKE_FLAGS ?=
# The headless suites again under AddressSanitizer and UndefinedBehaviorSanitizer, every
# source file compiled alone (no unity runs), so that a file leaning on another is caught.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -DKESTRAWN_SANITIZE=address,undefined -DKESTRAWN_BENCH=OFF -DCMAKE_UNITY_BUILD=OFF
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One hour of game time per seed (100 ticks per second).
SOAK_TICKS ?= 360000
# make install / uninstall: where the game goes; DESTDIR is put in front of it.
PREFIX ?= $(HOME)/.local
DESTDIR ?=
# What a player needs, each one target so that one build runs all its parts side by side:
# the game and its two data files; for an install also the attract battle and the icons.
GAME_TARGET = kestrawn_game
INSTALL_TARGET = kestrawn_install_files

# Mutated copies of each of music.it and game.dat, and modules built from valid parts;
# failing cases are kept in fuzz-failures/.
FUZZ_CASES ?= 20000
FUZZ_MODULES ?= 20000
FUZZ_SEED ?= 1

.PHONY: all deps test-deps deb-deps deb configure-game game build run install uninstall test \
	sanitize-build sanitize-test bench survival speed-trial demo format soak leaks fuzz clean

all: build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

deb-deps:
	@scripts/install-deps --deb

# Binary Debian packages from debian/, built from a copy of the files git tracks (a clean
# tree each time, so two builds give the same bytes); the packages and lintian's report
# are left in DEB_DIR.
DEB_DIR ?= build-deb
DEB_VERSION = $(shell dpkg-parsechangelog -l debian/changelog -S Version 2>/dev/null)
deb: deb-deps
	rm -rf $(DEB_DIR) && mkdir -p $(DEB_DIR)/kestrawn-$(DEB_VERSION)
	git ls-files -z | tar --null -T - -cf - | tar -C $(DEB_DIR)/kestrawn-$(DEB_VERSION) -xf -
	cd $(DEB_DIR)/kestrawn-$(DEB_VERSION) && dpkg-buildpackage -us -uc -b
	rm -rf $(DEB_DIR)/kestrawn-$(DEB_VERSION)
	lintian -EvIL +pedantic --tag-display-limit 0 $(DEB_DIR)/*.changes | tee $(DEB_DIR)/lintian.txt
	@! grep -q '^[EW]:' $(DEB_DIR)/lintian.txt
	@ls $(DEB_DIR)

# A tree configured by `make build` keeps its tests; a new one starts without them, so a
# player's machine needs no test packages.
configure-game: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || \
		cmake -S . -B $(BUILD) -DKESTRAWN_TESTS=OFF -DKESTRAWN_BENCH=OFF -DKESTRAWN_DEBUG_INFO=OFF \
			-DCMAKE_INSTALL_PREFIX="$(PREFIX)" $(CMAKE_FLAGS) >/dev/null

game: configure-game
	@cmake --build $(BUILD) -j$(JOBS) --target $(GAME_TARGET)

build: test-deps
	@cmake -S . -B $(BUILD) -DKESTRAWN_TESTS=ON -DKESTRAWN_BENCH=ON -DKESTRAWN_DEBUG_INFO=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

install: configure-game
	@cmake --build $(BUILD) -j$(JOBS) --target $(INSTALL_TARGET)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DPREFIX="$(PREFIX)" -DBUILD="$(BUILD)" -P dist/uninstall.cmake

run: game
	@if [ -z "$$DISPLAY" ]; then \
		echo "No display: DISPLAY is not set. Start the game from a desktop session (or under Xvfb: xvfb-run -a make run)."; \
		exit 1; \
	fi
	cd $(BUILD) && "$(CURDIR)/dist/run-game.sh"

test: build sanitize-build
	cd $(BUILD) && ctest --output-on-failure -j$(TEST_JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -R '^unit$$'

sanitize-build: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) $(SANITIZE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS) --target unit_tests

sanitize-test: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -R '^unit$$'

# Long battles under the sanitizers; make test runs the same soak a few thousand ticks long.
soak: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) KESTRAWN_SOAK_TICKS=$(SOAK_TICKS) \
		tests/unit_tests --gtest_filter='Seeds/Soak.*'

# The tour through every screen with the game itself built with the sanitizers: any leak
# or fault of the game's own code fails it (library leaks: tests/sanitizer/lsan.supp).
leaks: sanitize-build
	@cmake --build $(SANITIZE_BUILD) -j$(JOBS) --target kestrawn e2e_tests
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ASAN_SYMBOLIZER_PATH=$$(command -v llvm-symbolizer) \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
		ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
		tests/e2e_tests --gtest_filter='Tour.*:Faults.*'

fuzz: build
	$(BUILD)/tests/kestrawn_fuzz --cases $(FUZZ_CASES) --modules $(FUZZ_MODULES) --seed $(FUZZ_SEED) --keep $(CURDIR)/fuzz-failures

# A first start from a fresh clone of the committed tree, timed FIRST_RUNS times.
FIRST_RUNS ?= 3
bench: build
	@$(BUILD)/bench/kestrawn_bench
	@bench/whole_program.sh $(BUILD)
	@BUILD=$(BUILD) bench/first_run.sh . $(FIRST_RUNS)

# The README's figure for how hard a battle is: SEEDS headless battles, the player driven
# by the opponents' routine, each at most MINUTES of game time, against OPPONENTS (8, 16, 32
# or 64).
SEEDS ?= 100
MINUTES ?= 10
OPPONENTS ?= 64
survival: build
	@cmake --build $(BUILD) -j$(JOBS) --target kestrawn_survival
	@$(BUILD)/bench/kestrawn_survival $(BUILD)/game.dat $(SEEDS) $(MINUTES) $(OPPONENTS)

# What the game speed gives a player who reacts REACTION_MS late in real time: SPEED_SEEDS
# headless battles at each speed.
SPEED_SEEDS ?= 5
REACTION_MS ?= 250
speed-trial: build
	@cmake --build $(BUILD) -j$(JOBS) --target kestrawn_speed_trial
	@$(BUILD)/bench/kestrawn_speed_trial $(BUILD)/game.dat $(SPEED_SEEDS) $(REACTION_MS) $(MINUTES) $(OPPONENTS)

demo: build
	@mkdir -p demo
	KESTRAWN_ARTEFACT_DIR=$(CURDIR)/demo $(BUILD)/tests/e2e_tests --gtest_filter='Tour.*'
	@ls demo

format:
	clang-format -i $$(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \))

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(DEB_DIR)
