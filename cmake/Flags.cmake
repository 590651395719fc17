# The project's compile and link flags, each set on one INTERFACE target that
# a target links PRIVATE, so that a target says what it is built as and an
# app's targets (add_subdirectory) get none of it:
#
#   contactnative_warnings   every target of the project
#   contactnative_hardening  stack canaries, checked libc calls
#   contactnative_core       code linked into the JNI libraries: no
#                            exceptions or RTTI, one section per function
#                            and object, hardened
#   contactnative_shipping   the JNI libraries' own link: full RELRO, no
#                            executable stack, 16 KiB segments, --gc-sections
#
# contact_check_warnings() (called last) fails the configure when a target
# of the project lacks contactnative_warnings.

# The project's code builds clean under these. CI makes them errors
# (CONTACT_WERROR); elsewhere a newer compiler's new warnings stay warnings.
option(CONTACT_WERROR "Treat compiler warnings as errors (set by CI)" OFF)
add_library(contactnative_warnings INTERFACE)
target_compile_options(contactnative_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
if(CONTACT_WERROR)
  target_compile_options(contactnative_warnings INTERFACE -Werror)
endif()

# Everything compiled into the JNI libraries is hardened alike, not only
# the bridges: stack canaries, and checked libc calls where optimised.
add_library(contactnative_hardening INTERFACE)
target_compile_options(contactnative_hardening INTERFACE
  -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

# Core code without exceptions or RTTI, as the JNI libraries ship it. One
# section per function and object, so that the libraries' link drops what
# nothing in them reaches (the read-only views of RegistryView.h, which only
# tests and fuzz checks call).
add_library(contactnative_core INTERFACE)
target_compile_options(contactnative_core INTERFACE -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections)
target_link_libraries(contactnative_core INTERFACE contactnative_hardening)

# Shipping link of the JNI libraries: full RELRO, no executable stack, 16 KiB
# segment alignment for Android, nothing left undefined, unreached sections
# dropped. The version script is each library's own (contact_jni_library).
add_library(contactnative_shipping INTERFACE)
target_link_options(contactnative_shipping INTERFACE
  -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack -Wl,-z,max-page-size=16384 -Wl,--no-undefined -Wl,--gc-sections)

# A sanitizer build instruments every object and program alike, so this one
# stays build-wide: -DCONTACT_SANITIZE=address,undefined
set(CONTACT_SANITIZE "" CACHE STRING "Sanitizers for every target (e.g. address,undefined)")
if(CONTACT_SANITIZE)
  add_compile_options(-fsanitize=${CONTACT_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CONTACT_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # One shared sanitizer runtime for every program and library, as gcc
    # links it: the JNI libraries need it (a JVM preloads it), and a program
    # that loads them must not carry a second, static copy.
    add_link_options(-shared-libsan)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE CONTACT_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND CMAKE_BUILD_RPATH ${CONTACT_SANITIZER_RUNTIME_DIR})
  endif()
endif()

# A target added without the warnings would build unnoticed under none.
function(contact_check_warnings dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(_libs ${_target} LINK_LIBRARIES)
      if(NOT "contactnative_warnings" IN_LIST _libs)
        message(FATAL_ERROR "${_target} (${dir}) does not link contactnative_warnings: "
                            "target_link_libraries(${_target} PRIVATE contactnative_warnings)")
      endif()
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    contact_check_warnings(${_subdir})
  endforeach()
endfunction()
