# A thin front for CMake: `make`, `make run` and `make check` are all a user needs.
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
kompilator_linux-armhf := arm-linux-gnueabihf-g++
kompilator_linux-i386 := i686-linux-gnu-g++
pakiet_linux-arm64 := g++-aarch64-linux-gnu
pakiet_linux-armhf := g++-arm-linux-gnueabihf
pakiet_linux-i386 := g++-i686-linux-gnu

.PHONY: all run check $(native) windows win32 win64 $(obce) package bench clean

all: release

release debug asan:
	cmake --preset $@
	cmake --build --preset $@

# Without their compilers these trees are skipped, but never under CI.
clang win32 win64 $(obce):
	@if command -v $(kompilator_$@) >/dev/null; then \
		cmake --preset $@ && cmake --build --preset $@; \
	elif [ "$$CI" = true ]; then \
		echo "brak $(kompilator_$@): nie mozna zbudowac $@" >&2; exit 1; \
	else \
		echo "POMINIETO $@: brak $(kompilator_$@) ($(pakiet_$@))"; \
	fi

# The build talks on stdout only; its errors still show.
run:
	@$(MAKE) --no-print-directory -s release >/dev/null
	@./$(B)/release/rekurencja

windows: win32 win64

check: $(native) windows package $(obce)
	@for t in $(native) $(obce); do \
		[ ! -d $(B)/$$t ] || ctest --preset $$t || exit 1; \
	done

# Timing and peak memory against a loop and the plain program (not a test).
bench: release
	bench/bench.sh $(B)/release $(B)/bench $(or $(RUNS),5)

# The 32-bit program and how to run it, for Windows users.
package: win32
	@if [ -d $(B)/win32 ]; then cpack --preset win32; fi

clean:
	rm -rf $(B)
