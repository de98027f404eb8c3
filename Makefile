# The two set-up commands: `make run` plays the game, `make test` runs every test.
# Both install what is missing first, then configure and build.
BUILD ?= build
JOBS  ?= $(shell nproc)
ARGS  ?=

.PHONY: deps configure build run test bench asan fuzz screenshots levels clean web web-run web-test web-bench

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/app/deflect $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

# The browser build (scripts/web.sh): the page in build-web/, served on 127.0.0.1; its tests drive
# Debian's chromium headless and run the engine's tests under node.
web: configure
	@./scripts/web.sh build

web-run: web
	@./scripts/web.sh serve

web-test: web
	@./scripts/web.sh test

web-bench: web
	@./scripts/web.sh bench

bench: build
	@./scripts/run-benchmarks.sh $(BUILD)

# The main-scene scenarios (levels, the gift window, the splash and the rate-us popup) drawn offscreen, a PNG at each moment worth seeing, into $(BUILD)/screenshots/.
screenshots: build
	@rm -rf $(BUILD)/screenshots
	@cd $(BUILD) && DEFLECT_SCENARIO_SHOTS=$(CURDIR)/$(BUILD)/screenshots SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
		./tests/test_gameplay --gtest_filter='MainSceneScenarioTest.Levels*:GiftWindowScenarioTest.*' --gtest_brief=1
	@cd $(BUILD) && DEFLECT_SCENARIO_SHOTS=$(CURDIR)/$(BUILD)/screenshots SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
		./tests/test_ui_rateus --gtest_filter='RateUsOnMainSceneTest.*' --gtest_brief=1

# The report of every level and the contact sheet of their pictures, into docs/ (deflect-levels).
levels: build
	@./$(BUILD)/tools/deflect-levels/deflect-levels report > docs/levels-report.txt
	@./$(BUILD)/tools/deflect-levels/deflect-levels shots --out $(BUILD)/level-shots >/dev/null
	@cp $(BUILD)/level-shots/contact-sheet.png docs/levels.png

# Tests under AddressSanitizer and UndefinedBehaviorSanitizer, in their own build folder. The tests
# that draw with OpenGL run without leak checks: the driver leaks at exit from a library it has
# already unloaded, which no suppression can name.
GL_TESTS = Screenshot|WindowSurface|GameHost|QualityAcrossLaunches|DrawnWithOpenGL
asan: deps
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDEFLECT_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS) -E '$(GL_TESTS)'
	@cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -R '$(GL_TESTS)'

# Every reader of outside input under libFuzzer (clang 14, in build-fuzz/, CMake option DEFLECT_FUZZ=ON),
# FUZZ_RUNS inputs each; prints per target the runs done and what crashed.
FUZZ_RUNS ?= 1000000
fuzz:
	@./scripts/fuzz.sh $(FUZZ_RUNS)

clean:
	@rm -rf $(BUILD) build-asan build-fuzz build-web
