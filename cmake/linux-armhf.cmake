# 32-bit ARM Linux, as Raspberry Pi OS 32-bit on every Pi and Debian armhf.
# Built with the armel compiler: its libraries, linked in, are ARMv5TE code,
# so the program runs on the ARMv6 of the Pi 1 and Zero as on ARMv7 and up,
# where the armhf ones are ARMv7 only. Static, so no library of either is
# needed there.
set(triplet arm-linux-gnueabi)
set(procesor armv6l)
set(qemu arm)
set(deb_arch armhf)
set(tar_arch armhf)
# The oldest processor it must run on, emulated as well as the default.
set(qemu_cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/linux.cmake)
