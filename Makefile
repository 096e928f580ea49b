# A thin front for CMake: `make`, `make run` and `make check` are all a user needs.
B := build
typ_release := Release
typ_debug := Debug
typ_asan := Asan
mingw_win32 := i686
mingw_win64 := x86_64

.PHONY: all run check release debug asan windows win32 win64 package bench clean

all: release

# One tree a build type: release, debug, and asan (address and undefined behaviour sanitizers).
release debug asan:
	cmake -S . -B $(B)/$@ -DCMAKE_BUILD_TYPE=$(typ_$@) -DREKURENCJA_WINDOWS=$(abspath $(B))
	cmake --build $(B)/$@ -j2

# The build talks on stdout only; its errors still show.
run:
	@$(MAKE) --no-print-directory -s release >/dev/null
	@./$(B)/release/rekurencja

windows: win32 win64

# Without the cross compilers the Windows builds are skipped, but never under CI.
win32 win64:
	@if command -v $(mingw_$@)-w64-mingw32-g++ >/dev/null; then \
		cmake -S . -B $(B)/$@ -DCMAKE_BUILD_TYPE=Release \
			-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$(mingw_$@).cmake && \
		cmake --build $(B)/$@ -j2; \
	elif [ "$$CI" = true ]; then \
		echo "brak $(mingw_$@)-w64-mingw32-g++: nie mozna zbudowac $@" >&2; exit 1; \
	else \
		echo "POMINIETO $@: brak $(mingw_$@)-w64-mingw32-g++ (g++-mingw-w64-$(subst _,-,$(mingw_$@)))"; \
	fi

check: release debug asan windows
	cd $(B)/release && ctest --output-on-failure
	cd $(B)/debug && ctest --output-on-failure
	cd $(B)/asan && ctest --output-on-failure

# Timing and peak memory against a loop and the plain program (not a test).
bench: release
	bench/bench.sh $(B)/release $(B)/bench $(or $(RUNS),5)

# The 32-bit program and how to run it, for Windows users.
package: win32
	rm -rf $(B)/pakiet && mkdir -p $(B)/pakiet/rekurencja
	cp $(B)/win32/rekurencja.exe $(B)/pakiet/rekurencja/
	sed 's/$$/\r/' pakiet/CZYTAJ.TXT > $(B)/pakiet/rekurencja/CZYTAJ.TXT
	rm -f $(B)/rekurencja-win32.zip
	cd $(B)/pakiet && zip -q -r ../rekurencja-win32.zip rekurencja
	@echo "$(B)/rekurencja-win32.zip"

clean:
	rm -rf $(B)
