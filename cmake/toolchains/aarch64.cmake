# Debian cross build for 64-bit ARM: arm64-v8a's machine.
set(CONTACT_CROSS_TRIPLET aarch64-linux-gnu)
set(CONTACT_CROSS_PROCESSOR aarch64)
set(CONTACT_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
