# grfedit: `make run` starts the editor, `make test` runs every test.
# Each target installs what it needs, and only that (scripts/setup-deps.sh SET):
# `make` and `make run` the compiler, CMake, SDL2 and libpng; `make test`, `make web`,
# `make package` and `make bench` their own extras besides.

JOBS          ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE       := build
CHECKED       := build-checked
BENCH_BUILD   := build-bench
PACKAGE_BUILD := build-package
FUZZ_BUILD    := build-fuzz
WEB           := build-web
PLAY          := $(RELEASE)/play
WEB_PORT      ?= 8012
# Debian's emscripten finds its node modules through NODE_PATH.
WEB_ENV       := NODE_PATH=/usr/share/nodejs

.PHONY: all run test bench clean package package-clean web web-serve web-for-tests web-bench web-clean \
        fuzz fuzz-clean

# The editor, the runner and the tools, without the manual pages (`make package` makes those).
all:
	@bash scripts/setup-deps.sh run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=OFF -DGRF_WITH_MAN=OFF >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

run: all
	@mkdir -p $(PLAY)
	@for f in examples/*.GRF; do [ -e "$$f" ] && cp -n "$$f" $(PLAY)/ 2>/dev/null; done; true
	@bash scripts/check-display.sh
	cd $(PLAY) && ../grfedit

test:
	@bash scripts/setup-deps.sh test
	@$(MAKE) --no-print-directory web-for-tests
	cmake -S . -B $(CHECKED) -DCMAKE_BUILD_TYPE=Debug -DGRF_CHECKED=ON -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=ON \
	  -DGRF_WEB_DIR=$(CURDIR)/$(WEB) >/dev/null
	cmake --build $(CHECKED) -j $(JOBS)
	cd $(CHECKED) && ctest --output-on-failure -j $(JOBS)

bench:
	@bash scripts/setup-deps.sh bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DGRF_WITH_BENCH=ON -DGRF_WITH_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bash bench/run.sh $(BENCH_BUILD)

clean: package-clean web-clean fuzz-clean
	rm -rf $(RELEASE) $(CHECKED) $(BENCH_BUILD)

# --- Packaging ------------------------------------------------------------------------
# `make package` builds a release build for the /usr prefix in build-package/ and the
# Debian package from it, build-package/grfedit_VERSION_ARCH.deb.
package:
	@bash scripts/setup-deps.sh package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=OFF >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/grfedit_*.deb

package-clean:
	rm -rf $(PACKAGE_BUILD)

# --- The browser edition ------------------------------------------------------------
# `make web` builds build-web/: index.html, page.js, grfedit.js, grfedit.wasm and the
# samples (the page), and grfedit-script.js (the scripted runner under node, for the
# tests).
web:
	@bash scripts/setup-deps.sh web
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

web-clean:
	rm -rf $(WEB)

# --- Fuzzing --------------------------------------------------------------------------
# `make fuzz` builds the libFuzzer targets (sprite-file reader, script parser, PNG sheet
# import) with clang in build-fuzz/ and runs each briefly on its corpus.
fuzz:
	@bash scripts/setup-deps.sh fuzz
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGRF_WITH_FUZZ=ON -DGRF_WITH_SDL=OFF -DGRF_WITH_TESTS=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -L fuzz

fuzz-clean:
	rm -rf $(FUZZ_BUILD)
