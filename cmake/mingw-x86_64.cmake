# 64-bit Windows.
set(mingw x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
