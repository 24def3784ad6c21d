# Build, run and test Zettelfix. Every target first installs what a fresh
# Debian machine lacks.

# efax: efix and fax, which the example fax batch BITFAX.BAT drives.
PACKAGES := cmake g++ make libncurses-dev libgtest-dev tmux python3 procps efax
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps program run test clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; fi

program: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZETT_TESTS=OFF \
	  -DZETT_PROGRAM_DIR=$(CURDIR)/zett
	cmake --build build -j $(JOBS) --target program

run: program
	./zett/zett

test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZETT_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-test
