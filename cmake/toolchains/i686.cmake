# Debian cross build for 32-bit x86: the x86 ABI's word size.
set(CONTACT_CROSS_TRIPLET i686-linux-gnu)
set(CONTACT_CROSS_PROCESSOR i686)
set(CONTACT_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
