# The Debian package, through CPack: `make package` (or `cpack -G DEB` in a build
# configured with CMAKE_INSTALL_PREFIX=/usr) writes grfedit_VERSION_ARCH.deb.

set(GRF_PACKAGE_MAINTAINER "The grfedit developers <grfedit@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")

# The licence and the history, where Debian keeps them: copyright, and the changelog
# compressed as policy asks (gzip -9n, no time stamp inside).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog GRF_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT GRF_CHANGELOG_TOP MATCHES "^grfedit \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with an entry for grfedit ${PROJECT_VERSION}")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grfedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The grfedit developers")
set(CPACK_PACKAGE_CONTACT ${GRF_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sprite and palette editor in the DOS style")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "grfedit is a full-screen, mouse-driven sprite and palette editor in the style
of a DOS program: a 320x200 screen with 256 colours, shown in a crisp scaled
window. It edits banks of 42 sprites of 20x23 pixels together with their
256-colour palette, stored in .GRF sprite files, and keeps the previous file
as a backup on every save.
.
The package also holds grftool, which checks sprite files and turns them into
PNG sheets and GIMP palettes and back, and grfedit-script, which runs the
editor headless from an input script. Started from the desktop, the editor
works in the user's own sprite folder, which begins with three sample files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GRF_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (SDL2, libpng, the C++ run-time), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL's message boxes on X (the question before closing with unsaved edits) draw with
# the core X fonts; without them the question falls back to stderr.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
