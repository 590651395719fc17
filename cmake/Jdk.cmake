# The host's JDK, searched once for every part that needs it: javac on PATH,
# java beside it, and the JDK's jni.h and libjvm under JAVA_HOME or beside
# that javac. Each result is a path or <name>-NOTFOUND:
#   CONTACT_JAVAC, CONTACT_JAVA   the compiler and the launcher
#   CONTACT_JDK_INCLUDE           the directory holding jni.h
#   CONTACT_JVM_LIBRARY           libjvm, for a program that embeds a JVM
# Always the host's, in a cross build too (the JDK is a host tool; jni.h is
# the same for every target).
find_program(CONTACT_JAVAC javac)
set(_jdk_homes "")
if(DEFINED ENV{JAVA_HOME})
  list(APPEND _jdk_homes "$ENV{JAVA_HOME}")
endif()
if(CONTACT_JAVAC)
  get_filename_component(_javac_real "${CONTACT_JAVAC}" REALPATH)
  get_filename_component(_jdk_bin "${_javac_real}" DIRECTORY)
  get_filename_component(_jdk_home "${_jdk_bin}" DIRECTORY)
  list(APPEND _jdk_homes "${_jdk_home}")
  find_program(CONTACT_JAVA java HINTS "${_jdk_bin}" NO_DEFAULT_PATH)
else()
  set(CONTACT_JAVA CONTACT_JAVA-NOTFOUND)
endif()
list(TRANSFORM _jdk_homes APPEND /include OUTPUT_VARIABLE _jdk_include_hints)
list(TRANSFORM _jdk_homes APPEND /lib/server OUTPUT_VARIABLE _jdk_lib_hints)
find_path(CONTACT_JDK_INCLUDE jni.h HINTS ${_jdk_include_hints} NO_CMAKE_FIND_ROOT_PATH)
find_library(CONTACT_JVM_LIBRARY jvm HINTS ${_jdk_lib_hints} NO_CMAKE_FIND_ROOT_PATH)
