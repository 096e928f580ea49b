# 32-bit PC Linux.
set(triplet i686-linux-gnu)
set(procesor i686)
set(qemu i386)
set(deb_arch i386)
set(tar_arch i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
