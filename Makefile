# A thin front for CMake: `make`, `make run`, `make test` and `make check` are
# all a user needs.
# Each build tree is described once, in CMakePresets.json.
B := build
native := release debug asan clang
# Linux for other processors, run under qemu by the native tests.
obce := linux-arm64 linux-armhf linux-i386
# What a tree needs beyond g++, and the Debian package that has it.
kompilator_clang := clang++
kompilator_win32 := i686-w64-mingw32-g++
kompilator_win64 := x86_64-w64-mingw32-g++
pakiet_clang := clang
pakiet_win32 := g++-mingw-w64-i686
pakiet_win64 := g++-mingw-w64-x86-64
kompilator_linux-arm64 := aarch64-linux-gnu-g++
kompilator_linux-armhf := arm-linux-gnueabi-g++
kompilator_linux-i386 := i686-linux-gnu-g++
pakiet_linux-arm64 := g++-aarch64-linux-gnu
pakiet_linux-armhf := g++-arm-linux-gnueabi
pakiet_linux-i386 := g++-i686-linux-gnu

.PHONY: all run check test $(native) windows win32 win64 $(obce) package bench clean cmake

all: release

# The presets file is of version 6, which CMake reads from 3.25 on.
cmake:
	@v=$$(cmake --version 2>/dev/null | sed -n '1s/[^0-9]*\([0-9.]*\).*/\1/p'); \
	if ! printf '3.25\n%s\n' "$$v" | sort -V -C; then \
		echo "potrzebny CMake 3.25 lub nowszy, jest: $${v:-brak}" >&2; exit 1; \
	fi

release debug asan: cmake
	cmake --preset $@
	cmake --build --preset $@

# Without their compilers these trees are skipped, but never under CI.
clang win32 win64 $(obce): cmake
	@if command -v $(kompilator_$@) >/dev/null; then \
		cmake --preset $@ && cmake --build --preset $@; \
	elif [ "$$CI" = true ]; then \
		echo "brak $(kompilator_$@): nie mozna zbudowac $@" >&2; exit 1; \
	else \
		echo "POMINIETO $@: brak $(kompilator_$@) ($(pakiet_$@))"; \
	fi

# The program alone, not the tests; the build talks on stdout only, its
# errors still show.
run: cmake
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target rekurencja >/dev/null
	@./$(B)/release/rekurencja

windows: win32 win64

# Every tree built and tested, even after one fails; at the end each
# entry's time, every skip and every failure. The tests mostly wait (on
# Wine, a terminal, a timer): JOBS entries at a time. Run by exec, so that
# make, stopped, stops the script itself (and so everything it started),
# not a shell in front of it.
check: cmake
	@exec tests/sprawdz.sh "$(MAKE)" $(or $(JOBS),6) $(native) windows $(obce)

# The quick loop: the release tree's entries labelled szybki in the
# entries' table (tests/CMakeLists.txt), not the other builds', which make
# check runs; then every skip's reason and the count, as make check ends.
test: release
	@ctest --preset release -j2 -L szybki -O $(B)/test.log; r=$$?; \
	tests/podsumowanie.sh $(B)/test.log $(B)/release/Testing/Temporary/LastTest.log \
		$$([ $$r -eq 0 ] || echo testy)

# Timing and peak memory against a loop and the plain program (not a test).
bench: release
	bench/bench.sh $(B)/release $(B)/bench $(or $(RUNS),5)

# The 32-bit program and how to run it, for Windows users; a Debian
# package and an archive for each Linux machine.
package: win32 release $(obce)
	@if [ -d $(B)/win32 ]; then cpack --preset win32; fi
	@for t in release $(obce); do \
		[ ! -d $(B)/$$t ] || cpack --config $(B)/$$t/CPackConfig.cmake -B $(B) || exit 1; \
		[ ! -d $(B)/$$t ] || cmake --build $(B)/$$t --target archiwum || exit 1; \
	done
	@# The 32-bit ARM program runs on ARMv6: packaged for Debian's armel too.
	@if [ -d $(B)/linux-armhf ]; then cpack --config $(B)/linux-armhf/CPackConfig.cmake \
		-B $(B) -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE=armel; fi

clean:
	rm -rf $(B)
