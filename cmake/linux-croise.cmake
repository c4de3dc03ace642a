# What the cross builds for Linux share, once the toolchain file that includes
# this has named the target: SIMULATEUR_TRIPLET (Debian's g++-<triplet>) and
# SIMULATEUR_QEMU (the qemu-user program of that processor). Every program is
# linked statically, so that qemu-user runs it with no library of the target
# to find, and CTest runs each program through qemu-user, with no binfmt
# handler needed; the tests start the simulator through it too.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${SIMULATEUR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SIMULATEUR_TRIPLET}-g++)
set(CMAKE_STRIP ${SIMULATEUR_TRIPLET}-strip)

set(CMAKE_FIND_ROOT_PATH /usr/${SIMULATEUR_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(SIMULATEUR_EMULATEUR_CROISE NAMES ${SIMULATEUR_QEMU} ${SIMULATEUR_QEMU}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SIMULATEUR_EMULATEUR_CROISE})
