# What `cmake --install` puts in place, and the CMake package an app finds
# it by (find_package(ContactNative) gives ContactNative::Dialmark and
# ContactNative::Glyphtone, and where this install has them, the program
# ContactNative::contactdata and the variables ContactNative_JAR,
# ContactNative_BUNDLE and ContactNative_MANIFEST):
#
#   lib/libDialmark.so, lib/libGlyphtone.so          (CMAKE_INSTALL_LIBDIR)
#   lib/cmake/ContactNative/                         the package
#   bin/contactdata                                  with the data tool
#   share/java/contactkit.jar                        with the Java kit
#   share/java/contactkit-javadoc.jar, -sources.jar  with javadoc
#   share/contactdata/contactdata.bin, .manifest     with the data tool
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CONTACT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ContactNative)
set(CONTACT_INSTALL_JARDIR ${CMAKE_INSTALL_DATADIR}/java)
set(CONTACT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/contactdata)

install(TARGETS Dialmark Glyphtone EXPORT ContactNativeTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The data tool, so that an app's build can make its own data.
if(TARGET contactdata)
  install(TARGETS contactdata EXPORT ContactNativeTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(EXPORT ContactNativeTargets NAMESPACE ContactNative:: DESTINATION ${CONTACT_INSTALL_CMAKEDIR})
if(TARGET contactnative_kit_jar)
  install(FILES ${CMAKE_BINARY_DIR}/contactkit.jar DESTINATION ${CONTACT_INSTALL_JARDIR})
endif()
if(TARGET contactnative_kit_docs)
  install(FILES ${CMAKE_BINARY_DIR}/contactkit-javadoc.jar ${CMAKE_BINARY_DIR}/contactkit-sources.jar
          DESTINATION ${CONTACT_INSTALL_JARDIR})
endif()
if(TARGET contactnative_default_data)
  install(FILES ${CONTACT_DEFAULT_BUNDLE} ${CONTACT_DEFAULT_MANIFEST} DESTINATION ${CONTACT_INSTALL_DATADIR})
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ContactNativeConfig.cmake.in
  ${CMAKE_BINARY_DIR}/ContactNativeConfig.cmake
  INSTALL_DESTINATION ${CONTACT_INSTALL_CMAKEDIR}
  PATH_VARS CONTACT_INSTALL_JARDIR CONTACT_INSTALL_DATADIR)
# The libraries are native code: an install for another word size does not fit.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ContactNativeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ContactNativeConfig.cmake ${CMAKE_BINARY_DIR}/ContactNativeConfigVersion.cmake
        DESTINATION ${CONTACT_INSTALL_CMAKEDIR})
