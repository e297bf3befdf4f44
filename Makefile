# Thin front end over CMake. `make demo` and `make test` work from a fresh clone.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE = octave-cli --no-gui --no-window-system --norc --quiet
# A -j given to make wins over JOBS: the CMake build then joins make's job
# server (the + in its recipe lines) and ctest runs as many tests at once.
MAKE_J = $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS)))
BUILD_JOBS = $(if $(filter -j%,$(MAKEFLAGS)),,-j $(JOBS))
TEST_JOBS = $(or $(MAKE_J),$(JOBS))

.PHONY: all deps configure build mex test demo pkg bench bench-quick option-docs clean

all: mex

deps:
	@bash scripts/ensure_deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > $(BUILD).configure.log 2>&1 || \
	  { cat $(BUILD).configure.log; exit 1; }

build: configure
	+@cmake --build $(BUILD) $(BUILD_JOBS)

# The plug-ins and the front door in $(BUILD)/mex, nothing else.
mex: configure
	+@cmake --build $(BUILD) --target ozmirel_plugins $(BUILD_JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

demo: mex
	@$(OCTAVE) --path $(BUILD)/mex --path demo --eval ozmirel_demo

# Rewrites the option lists of the help twins, docs/plugins.md and the help of
# ozmirel.options from the option table adm/options.def.
option-docs: configure
	+@cmake --build $(BUILD) --target ozmirel_option_docs $(BUILD_JOBS)
	@$(BUILD)/solve/ozmirel_option_docs --write .

# The Octave package: $(BUILD)/ozmirel-<version>.tar.gz, for pkg install.
pkg:
	@bash scripts/make_pkg.sh $(BUILD)

bench: build
	@bash scripts/ensure_deps.sh --bench
	@bash bench/run_bench.sh full

bench-quick: build
	@bash scripts/ensure_deps.sh --bench
	@bash bench/run_bench.sh quick

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
