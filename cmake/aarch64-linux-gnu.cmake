# Cross build for 64-bit ARM Linux (Raspberry Pi OS, ARM laptops and
# Chromebooks) with Debian's g++-aarch64-linux-gnu; CTest runs what it builds
# under qemu-aarch64 (Debian's qemu-user). On ARM, char is unsigned.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(SIMULATEUR_TRIPLET aarch64-linux-gnu)
set(SIMULATEUR_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-croise.cmake)
