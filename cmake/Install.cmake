# Installing the program: the program folder goes to lib/foliant (binaries, the resource
# module, portico and the data), bin/foliant and bin/flnt are links into it (the programs
# find their folder through /proc/self/exe), and the desktop learns the program, its icon and
# its file types. `cpack -G DEB` makes a Debian package of the same tree, its dependencies
# computed by dpkg-shlibdeps.
set(FL_INSTALL_PROGRAM_DIR lib/foliant)

install(TARGETS foliant flnt fl_resource_module portico
        RUNTIME DESTINATION ${FL_INSTALL_PROGRAM_DIR}
        LIBRARY DESTINATION ${FL_INSTALL_PROGRAM_DIR})
set_target_properties(flnt PROPERTIES INSTALL_RPATH "$ORIGIN")
# The data of the program folder, as the build puts it beside the binaries.
install(DIRECTORY ${FL_PROGRAM_DIR}/ DESTINATION ${FL_INSTALL_PROGRAM_DIR}
        USE_SOURCE_PERMISSIONS
        PATTERN "foliant" EXCLUDE
        PATTERN "flnt" EXCLUDE
        PATTERN "*.so" EXCLUDE)

# bin/: relative links, made in the build tree and installed as links.
set(_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${_links})
foreach(_program foliant flnt)
  file(CREATE_LINK ../${FL_INSTALL_PROGRAM_DIR}/${_program} ${_links}/${_program} SYMBOLIC)
  install(FILES ${_links}/${_program} DESTINATION bin)
endforeach()

# The desktop: menu entry, file types, icons in the hicolor theme drawn from the resource
# module's application icon.
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/foliant.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/foliant-mime.xml DESTINATION share/mime/packages RENAME foliant.xml)
set(FL_ICON_SIZES 16 22 24 32 48 64 128 256)
set(_icons ${CMAKE_BINARY_DIR}/icons)
set(_iconFiles)
foreach(_size ${FL_ICON_SIZES})
  list(APPEND _iconFiles ${_icons}/hicolor/${_size}x${_size}/apps/foliant.png)
endforeach()
add_custom_command(OUTPUT ${_iconFiles}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:fl_iconexport> $<TARGET_FILE:fl_resource_module> ${_icons} ${FL_ICON_SIZES}
  DEPENDS fl_iconexport fl_resource_module
  COMMENT "Drawing the desktop icons from the resource module"
  VERBATIM)
add_custom_target(fl_desktop_icons ALL DEPENDS ${_iconFiles})
install(DIRECTORY ${_icons}/hicolor DESTINATION share/icons)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME foliant)
set(CPACK_PACKAGE_VENDOR "Foliant")
set(CPACK_PACKAGE_CONTACT "Foliant <support@foliant.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Photo-book editor with a Japanese user interface")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts and tools the program uses at run time, which no library dependency names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, xdg-utils")
# Speed over size: the package is made in the tests too.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_STRIP_FILES ON)
include(CPack)
