# Cross build for IBM Z Linux with Debian's g++-s390x-linux-gnu: a big-endian
# machine, on which the tests show that nothing depends on the order of the
# bytes in a word. CTest runs what it builds under qemu-s390x (Debian's
# qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(SIMULATEUR_TRIPLET s390x-linux-gnu)
set(SIMULATEUR_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-croise.cmake)
