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
	cmake -S . -B $(CHECKED) -DCMAKE_BUILD_TYPE=Debug -DGRF_CHECKED=ON -DGRF_WITH_SDL=ON -DGRF_WITH_TESTS=ON >/dev/null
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
