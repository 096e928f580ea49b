# 32-bit ARM Linux with hardware floating point, as Raspberry Pi OS 32-bit.
set(triplet arm-linux-gnueabihf)
set(procesor armv7l)
set(qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
