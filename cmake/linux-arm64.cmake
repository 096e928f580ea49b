# 64-bit ARM Linux, as on a Raspberry Pi with a 64-bit system or an ARM laptop.
set(triplet aarch64-linux-gnu)
set(procesor aarch64)
set(qemu aarch64)
set(deb_arch arm64)
set(tar_arch arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
