# The front door. CMake does the work; see CMakePresets.json.

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: build test check check-format check-layers check-asan check-tsan fuzz format install clean help
.NOTPARALLEL:

# $(call build-preset,PRESET,TARGETS)
define build-preset
	cmake --preset $(1)
	cmake --build --preset $(1) --parallel $(JOBS) --target $(2)
endef

build: ## build everything that ships, optimised
	@scripts/install-packages build
	$(call build-preset,release,all)

test: ## build and run every test
	@scripts/install-packages build test
	$(call build-preset,release,all tests)
	ctest --preset release --parallel $(JOBS)

check: check-format check-layers check-asan check-tsan ## format, layering, and the tests under the sanitizers

check-format:
	@scripts/install-packages check
	scripts/format --check

check-layers:
	scripts/check-layers

check-asan:
	@scripts/install-packages build test
	$(call build-preset,asan,all tests)
	ctest --preset asan --parallel $(JOBS)

check-tsan:
	@scripts/install-packages build test
	$(call build-preset,tsan,threaded-tests)
	ctest --preset tsan --parallel $(JOBS)

fuzz: ## run each fuzz target under the sanitizers for FUZZ_SECONDS (300)
	@scripts/install-packages build fuzz
	$(call build-preset,fuzz,fuzzers)
	scripts/fuzz

format: ## reformat the sources in place
	@scripts/install-packages check
	scripts/format

install: build ## install under PREFIX (and DESTDIR)
	cmake --install build/release --prefix "$(PREFIX)"

clean: ## remove every build folder
	rm -rf build

help: ## list these commands
	@sed -n 's/^\([a-z-]*\):.*## /make \1\t/p' Makefile | expand -t 16
