# Shared part of the Debian cross toolchains. The including file sets
# CONTACT_CROSS_TRIPLET (e.g. arm-linux-gnueabihf), CONTACT_CROSS_PROCESSOR
# and CONTACT_CROSS_QEMU (the qemu-user binary that runs the target's code).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CONTACT_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${CONTACT_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CONTACT_CROSS_TRIPLET}-g++)

# Target headers and libraries come from the cross sysroot only; programs
# (javac, for jni.h) and packages built into an extra prefix come from the host.
# CONTACT_CROSS_PREFIX, when given, is a prefix built with this same
# toolchain (the script installs GoogleTest there).
set(CMAKE_FIND_ROOT_PATH /usr/${CONTACT_CROSS_TRIPLET} ${CONTACT_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile projects must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONTACT_CROSS_PREFIX)

# ctest and gtest_discover_tests run the target's programs through qemu-user,
# with the cross sysroot as the place of the dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTACT_CROSS_QEMU} -L /usr/${CONTACT_CROSS_TRIPLET})
