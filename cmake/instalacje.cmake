# What an install made under a prefix, kept in the build tree (zapis), one
# file a prefix: the folders that were not there before it. Included by
# the install itself and by the tree's uninstall (odinstaluj.cmake).

# The record of a prefix (an absolute path, DESTDIR and all).
function(zapis_prefiksu prefiks wynik)
	string(SHA256 klucz "${prefiks}")
	set(${wynik} "${zapis}/${klucz}" PARENT_SCOPE)
endfunction()

# The prefix and each folder on the way to each of cele (paths relative to
# it), the deepest last.
function(foldery_do prefiks cele wynik)
	set(foldery "${prefiks}")
	foreach(c IN LISTS cele)
		set(f "${c}")
		while(f)
			list(APPEND foldery "${prefiks}/${f}")
			get_filename_component(f "${f}" DIRECTORY)
		endwhile()
	endforeach()
	list(REMOVE_DUPLICATES foldery)
	set(${wynik} "${foldery}" PARENT_SCOPE)
endfunction()

# Run before the files go in: adds the folders still missing to what the
# prefix's record already says an earlier install made.
function(zapisz_foldery prefiks)
	zapis_prefiksu("${prefiks}" plik)
	set(zrobione "")
	if(EXISTS "${plik}")
		file(STRINGS "${plik}" zrobione)
	endif()
	foldery_do("${prefiks}" "${cele}" foldery)
	foreach(f IN LISTS foldery)
		if(NOT IS_DIRECTORY "${f}")
			list(APPEND zrobione "${f}")
		endif()
	endforeach()
	list(REMOVE_DUPLICATES zrobione)
	list(JOIN zrobione "\n" tresc)
	file(WRITE "${plik}" "${tresc}\n")
endfunction()
