# Cross build with Debian's mingw-w64 for the architecture in `mingw`.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${mingw})
set(CMAKE_CXX_COMPILER ${mingw}-w64-mingw32-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
