# Configures, builds and runs the program as if GoogleTest were missing.
# cmake -DZRODLA=source -DDRZEWO=scratch-tree -P bez_gtest.cmake
file(REMOVE_RECURSE ${DRZEWO})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${ZRODLA} -B ${DRZEWO} -DCMAKE_BUILD_TYPE=Release
	-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT r EQUAL 0 OR NOT err MATCHES "GoogleTest not found: the tests are left out")
	message(FATAL_ERROR "configure without GoogleTest: ${r}\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DRZEWO} -j2 RESULT_VARIABLE r
	OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT r EQUAL 0)
	message(FATAL_ERROR "build without GoogleTest: ${r}\n${out}\n${err}")
endif()
file(WRITE ${DRZEWO}/wejscie "3\n")
execute_process(COMMAND ${DRZEWO}/rekurencja INPUT_FILE ${DRZEWO}/wejscie
	RESULT_VARIABLE r OUTPUT_VARIABLE out)
# Said again here on purpose: a check in CMake, beside the tests' own
# table (lancuch.h), that the program built alone prints the same.
set(oczekiwane "Podaj od jakiej liczby x chcesz drukowac funkcje\nx_x-1 x-1_x-2 ...\n")
string(APPEND oczekiwane "3_2 2_1 1_0 Aby kontynuowac, nacisnij dowolny klawisz . . . \n")
if(NOT r EQUAL 0 OR NOT out STREQUAL oczekiwane)
	message(FATAL_ERROR "the program without GoogleTest: ${r}\n${out}")
endif()
file(REMOVE_RECURSE ${DRZEWO})
message("built and ran without GoogleTest")
