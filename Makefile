# Build, run and test Zettelfix. Every target first installs what a fresh
# Debian machine lacks.

# Each target installs what it needs of these, and only that: the program's
# build needs BUILD_PACKAGES; the tests also TEST_PACKAGES; the package
# DEB_PACKAGES. packaging/need-packages.sh installs the missing ones with
# apt-get, as root or through sudo, or says in one line what to install.
#
# nlohmann-json3-dev: the JSON parser of zettutil import.
# libcairo2-dev, pkg-config, fonts-dejavu-core: zettutil render draws PDF and
# PNG pages with cairo in DejaVu Sans Mono; libsixel-dev: zettutil preview
# shows the pages on a sixel terminal; liburing-dev: zettutil list reads
# the cards' heads in batches (linked statically).
BUILD_PACKAGES := cmake g++ make libncurses-dev nlohmann-json3-dev libcairo2-dev pkg-config fonts-dejavu-core \
	libsixel-dev liburing-dev
# tmux drives the whole-program tests; efax (efix, fax) the example fax
# batch; netpbm's ppmtopcx makes test pictures and pbmtolj is the logo speed
# yardstick; poppler-utils (pdftotext, pdfinfo) and file read the rendered
# pages back; python3-aiosmtpd and msmtp are the fax test's mail server and
# sendmail; ghostscript's printer devices and CUPS's raster filters
# (rastertoepson, rastertohp, in the cups package) write the streams of
# other drivers that render must draw.
TEST_PACKAGES := libgtest-dev tmux python3 procps efax netpbm poppler-utils file python3-aiosmtpd msmtp \
	ghostscript cups
# dpkg-shlibdeps and dpkg-buildflags, and the package's checks.
DEB_PACKAGES := dpkg-dev lintian mandoc desktop-file-utils
PACKAGES := $(BUILD_PACKAGES)
JOBS := $(shell nproc 2>/dev/null || echo 2)
# cmake --build runs make below this one: no "Entering directory" line for
# every folder it builds.
MAKEFLAGS += --no-print-directory

PREFIX ?= /usr/local

.PHONY: deps program run test ci bench fuzz install deb clean

deps:
	@bash packaging/need-packages.sh $(PACKAGES)

program: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZETT_TESTS=OFF \
	  -DZETT_PROGRAM_DIR=$(CURDIR)/zett
	cmake --build build -j $(JOBS) --target program

run: program
	./zett/zett

test: PACKAGES += $(TEST_PACKAGES)
test: deps
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZETT_SANITIZE=ON -DZETT_WERROR=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# What CI runs: make test and make deb in a clean Debian chroot, make
# install in another, the package installed and tried in a third
# (.ci/run tells more). Needs root or sudo.
ci:
	bash .ci/run

# Speed figures: an optimised build of its own with the benchmark programs,
# then the driver prints each figure beside reading the card file with cat.
# netpbm is the logo's yardstick, enscript with ghostscript's ps2pdf the
# text letter's.
bench: PACKAGES += libbenchmark-dev netpbm enscript ghostscript
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZETT_SANITIZE=OFF \
	  -DZETT_TESTS=OFF -DZETT_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	bash bench/run.sh build-bench

# Every fuzz target with clang and libFuzzer for FUZZ_SECONDS each, as many
# at once as there are cores; findings are left in build-fuzz/findings/.
# (make test replays the corpora with our own driver instead.)
FUZZ_SECONDS ?= 60
fuzz: PACKAGES += clang libclang-rt-dev
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DZETT_TESTS=OFF -DZETT_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# Installs into $(DESTDIR)$(PREFIX): bin/, share/zett/, the man pages, the
# desktop entry and the documents. The tree is relocatable.
install: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZETT_TESTS=OFF \
	  -DZETT_PROGRAM_DIR=$(CURDIR)/zett
	cmake --build build -j $(JOBS) --target zett zettutil program_data package_docs
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

# The Debian package zett_VERSION_ARCH.deb at the top of the repository,
# built with Debian's hardening flags and checked (lintian, mandoc,
# desktop-file-validate).
deb: PACKAGES += $(DEB_PACKAGES)
deb: deps
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DZETT_TESTS=OFF
	cmake --build build-deb -j $(JOBS) --target zett zettutil program_data package_docs
	rm -f build-deb/zett_*.deb
	cd build-deb && cpack -G DEB
	cp build-deb/zett_*.deb .
	bash packaging/check-deb.sh build-deb/zett_*.deb

clean:
	rm -rf build build-test build-bench build-deb build-fuzz
