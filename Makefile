# Thin front end over CMake. `make demo` and `make test` work from a fresh clone.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
OCTAVE = octave-cli --no-gui --no-window-system --norc --quiet

.PHONY: all deps configure build mex test demo pkg bench bench-quick clean

all: mex

deps:
	@bash scripts/ensure_deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > $(BUILD).configure.log 2>&1 || \
	  { cat $(BUILD).configure.log; exit 1; }

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

mex: build

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	@$(OCTAVE) --path $(BUILD)/mex --path demo --eval ozmirel_demo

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
