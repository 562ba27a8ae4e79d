# The front door. CMake does the work; see CMakePresets.json.

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: build run test soak check check-format check-layers check-tidy check-asan check-tsan fuzz coverage format install uninstall clean help bench
.NOTPARALLEL:

# $(call build-preset,PRESET,TARGETS)
define build-preset
	cmake --preset $(1)
	cmake --build --preset $(1) --parallel $(JOBS) --target $(2)
endef

build: ## build everything that ships, optimised
	@scripts/install-packages build
	$(call build-preset,release,all)

# The boards that `make run` plugs in; see `build/release/bin/tessacq-sim --help`.
RUN_BOARDS ?= quelt2,wardel
RUN_BIN = build/release/bin
# The simulated machine's files, made by the first run and kept for the next ones, since the studio
# remembers its camera folder: the configuration, the camera files that the studio updates, the key files.
RUN_ROOT = build/run-root

run: ## build, then start the studio on simulated boards (without a display, grab a picture)
	@scripts/install-packages build run
	$(call build-preset,release,all)
	@if [ -n "$$DISPLAY" ]; then \
		$(RUN_BIN)/tessacq-sim --root $(RUN_ROOT) --boards $(RUN_BOARDS) $(RUN_BIN)/TessacqStudio; \
	else \
		echo "make run: no display (DISPLAY is not set), so the studio cannot start."; \
		echo "make run: running the example instead, which saves a frame from a simulated Wardel board."; \
		$(RUN_BIN)/tessacq-sim --root $(RUN_ROOT) --boards wardel $(RUN_BIN)/tessacq-grab 0 VID1 PAL.cam 25 \
			build/tessacq-grab.ppm; \
	fi

test: ## build and run every test
	@scripts/install-packages build test bench
	$(call build-preset,release,all tests)
	build/release/tests/bin/remove-abandoned-test-folders
	ctest --preset release --parallel $(JOBS) --label-exclude whole

check: check-format check-layers check-tidy check-asan check-tsan ## format, layering, clang-tidy, and the tests under the sanitizers

check-format:
	@scripts/install-packages check
	scripts/format --check

check-layers:
	scripts/check-layers

# clang-tidy reads the release build's compile commands and the headers that it generates.
check-tidy:
	@scripts/install-packages build check bench
	$(call build-preset,release,all)
	JOBS=$(JOBS) scripts/tidy

check-asan:
	@scripts/install-packages build test
	$(call build-preset,asan,all tests)
	ctest --preset asan --parallel $(JOBS)

check-tsan:
	@scripts/install-packages build test
	$(call build-preset,tsan,threaded-tests)
	ctest --preset tsan --parallel $(JOBS)

# The api rows use the first board; the acquisition rows the four V3 boards after it.
BENCH_BOARDS = ebon,prell,prell,prell,prell

bench: ## time our operators, files, C API, acquisition and drawing against baselines; writes build/release/bench.tsv
	@scripts/install-packages build bench
	$(call build-preset,release,all)
	cd build/release && bin/tessacq-sim --boards $(BENCH_BOARDS) bin/tessacq-bench bench.tsv

fuzz: ## run each fuzz target under the sanitizers for FUZZ_SECONDS (300)
	@scripts/install-packages build fuzz
	$(call build-preset,fuzz,fuzzers)
	scripts/fuzz

# Line coverage of the suite, to find product code that never runs. It sets no target and gates nothing.
COVERAGE_BUILD = build/coverage
COVERAGE_REPORT = $(COVERAGE_BUILD)/report

coverage: ## run every test in an instrumented build, then report which lines ran
	@scripts/install-packages build test coverage
	$(call build-preset,coverage,all tests)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	-ctest --preset coverage --parallel $(JOBS)
	mkdir -p $(COVERAGE_REPORT)
	gcovr --root . -j $(JOBS) \
		--filter 'driver/' --filter 'kernel/' --filter 'libs/' --filter 'apps/' --filter 'sim/' \
		--filter 'tools/' --filter 'protocol/' \
		--exclude-unreachable-branches --gcov-ignore-parse-errors --print-summary \
		--txt $(COVERAGE_REPORT)/summary.txt --json $(COVERAGE_REPORT)/coverage.json \
		--html-details $(COVERAGE_REPORT)/index.html $(COVERAGE_BUILD)
	@echo "make coverage: the report is $(COVERAGE_REPORT)/index.html"

format: ## reformat the sources in place
	@scripts/install-packages check
	scripts/format

# It builds nothing, and writes nothing into build/: run `make` first, as yourself, then `sudo make install`.
install: ## install what `make build` made under PREFIX (and DESTDIR); runs ldconfig when it must
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" scripts/install build/release

# It reads what to remove from the build that was installed, so run it before `make clean`.
uninstall: ## undo `make install` with the same PREFIX and DESTDIR, but keep the camera files (PREFIX/var/lib/tessacq)
	PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" scripts/install --uninstall build/release

clean: ## remove every build folder
	rm -rf build

help: ## list these commands
	@sed -n 's/^\([a-z-]*\):.*## /make \1\t/p' Makefile | expand -t 16

soak: ## the long runs: every test program whole; starts and stops, opens, grabs and closes on each family; 10,000 V3 frames
	@scripts/install-packages build test
	$(call build-preset,release,soak tests)
	ctest --preset release --parallel $(JOBS) --label-regex whole
	build/release/tests/bin/soak_cycles
	build/release/tests/bin/soak_steady_stream
	build/release/tests/bin/soak_corvex_cycles
