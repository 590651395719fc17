# Debian cross build for 32-bit x86. Android's x86 ABI guarantees SSSE3, so
# the build assumes it too: the SIMD paths then run in a 32-bit process, as
# they do on that ABI.
set(CONTACT_CROSS_TRIPLET i686-linux-gnu)
set(CONTACT_CROSS_PROCESSOR i686)
set(CONTACT_CROSS_QEMU qemu-i386)
set(CMAKE_C_FLAGS_INIT "-mssse3 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-mssse3 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
