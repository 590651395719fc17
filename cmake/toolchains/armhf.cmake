# Debian cross build for 32-bit ARM (ARMv7, hard float): armeabi-v7a's word size.
set(CONTACT_CROSS_TRIPLET arm-linux-gnueabihf)
set(CONTACT_CROSS_PROCESSOR arm)
set(CONTACT_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
