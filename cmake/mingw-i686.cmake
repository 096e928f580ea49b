# 32-bit Windows, the home platform.
set(mingw i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
