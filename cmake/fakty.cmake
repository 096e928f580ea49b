# The facts the build fills into the texts it ships, each read from the one
# file that says it: the version and the release's date from the
# changelog's first entry (where Debian takes them from), the bounds from
# the program's own source, and what follows from them.

# "rekurencja (1.3.0) unstable; urgency=medium", and its signature line
# " -- name <mail>  Wed, 16 Dec 2026 12:00:00 +0000".
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../pakiet/changelog wpis LIMIT_COUNT 1)
string(REGEX REPLACE "^rekurencja \\(([0-9.]+)\\).*" "\\1" wersja "${wpis}")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../pakiet/changelog podpis REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE ".*>  " "" data_wydania "${podpis}")

# The bounds' one line in ramka.h: "constexpr int najwiecej_64 = N, najwiecej_32 = M;".
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../src/ramka.h granice REGEX "najwiecej_64 = ")
string(REGEX REPLACE ".*najwiecej_64 = ([0-9]+).*" "\\1" najwiecej_64 "${granice}")
string(REGEX REPLACE ".*najwiecej_32 = ([0-9]+).*" "\\1" najwiecej_32 "${granice}")

# The digits of 0, 1, ..., m, all together.
function(cyfry_do m wynik)
	set(suma 1)
	set(od 1)
	set(ile 1)
	while(od LESS_EQUAL m)
		math(EXPR do "${od} * 10 - 1")
		if(do GREATER m)
			set(do ${m})
		endif()
		math(EXPR suma "${suma} + (${do} - ${od} + 1) * ${ile}")
		math(EXPR od "${od} * 10")
		math(EXPR ile "${ile} + 1")
	endwhile()
	set(${wynik} ${suma} PARENT_SCOPE)
endfunction()

# The pairs of the 32-bit bound, in MiB: each k from n down to 1 as k,
# "_", k - 1 and a blank.
math(EXPR przed_granica "${najwiecej_32} - 1")
cyfry_do(${najwiecej_32} cyfry_k)
cyfry_do(${przed_granica} cyfry_przed)
math(EXPR mib_32 "(${cyfry_k} - 1 + ${cyfry_przed} + 2 * ${najwiecej_32} + 524288) / 1048576")
