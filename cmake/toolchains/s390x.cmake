# Debian cross build for 64-bit big-endian: proves the file decoding ignores the host's byte order.
set(CONTACT_CROSS_TRIPLET s390x-linux-gnu)
set(CONTACT_CROSS_PROCESSOR s390x)
set(CONTACT_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
