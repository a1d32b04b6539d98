# grfedit: `make run` starts the editor, `make test` runs every test.
# Each target installs what it needs (see scripts/setup-deps.sh).

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE   := build
CHECKED   := build-checked
PLAY      := $(RELEASE)/play

.PHONY: all deps run test bench clean

all: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

deps:
	@bash scripts/setup-deps.sh

run: all
	@mkdir -p $(PLAY)
	@for f in examples/*.GRF; do [ -e "$$f" ] && cp -n "$$f" $(PLAY)/ 2>/dev/null; done; true
	@bash scripts/check-display.sh
	cd $(PLAY) && ../grfedit

test: deps
	@$(MAKE) --no-print-directory web-for-tests
	cmake -S . -B $(CHECKED) -DCMAKE_BUILD_TYPE=Debug -DGRF_CHECKED=ON -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=ON \
	  -DGRF_WEB_DIR=$(CURDIR)/$(WEB) >/dev/null
	cmake --build $(CHECKED) -j $(JOBS)
	cd $(CHECKED) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DGRF_WITH_BENCH=ON -DGRF_WITH_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

clean:
	rm -rf $(RELEASE) $(CHECKED) build-bench

# Packaging: `make package` builds a release build for the /usr prefix in build-package/
# and the Debian package from it, build-package/grfedit_VERSION_ARCH.deb.
PACKAGE_BUILD := build-package

.PHONY: package package-clean
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=OFF >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/grfedit_*.deb

clean: package-clean
package-clean:
	rm -rf $(PACKAGE_BUILD)

# --- The browser edition ------------------------------------------------------------
# `make web` builds build-web/: index.html, page.js, grfedit.js, grfedit.wasm and the
# samples (the page), and grfedit-script.js (the scripted runner under node, for the
# tests). Debian's emscripten finds its node modules through NODE_PATH.
WEB      := build-web
WEB_PORT ?= 8012
WEB_ENV  := NODE_PATH=/usr/share/nodejs

.PHONY: web web-serve web-for-tests web-bench web-clean

web: deps
	@command -v emcmake >/dev/null 2>&1 || { echo "grfedit: emscripten is not installed (see scripts/setup-deps.sh)" >&2; exit 1; }
	@test -f src/backends/web/node_modules/client-zip/index.js || (cd src/backends/web && npm ci --no-audit --no-fund)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB) -DCMAKE_BUILD_TYPE=MinSizeRel -DGRF_WITH_SDL=OFF -DGRF_WITH_TESTS=OFF >/dev/null
	$(WEB_ENV) cmake --build $(WEB) -j $(JOBS)

web-serve: web
	@echo "grfedit: serving $(WEB)/ on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB)

# The tests use the browser edition when emscripten is there; without it they say
# they are skipped.
web-for-tests:
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "grfedit: emscripten is not installed: the web tests will be skipped"; fi

web-bench: web
	node bench/web_bench.js $(WEB)

clean: web-clean
web-clean:
	rm -rf $(WEB)

# Fuzzing: `make fuzz` builds the libFuzzer targets (sprite-file reader, script parser,
# PNG sheet import) with clang in build-fuzz/ and runs each briefly on its corpus.
FUZZ_BUILD := build-fuzz

.PHONY: fuzz fuzz-clean
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGRF_WITH_FUZZ=ON -DGRF_WITH_SDL=OFF -DGRF_WITH_TESTS=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -L fuzz

clean: fuzz-clean
fuzz-clean:
	rm -rf $(FUZZ_BUILD)
