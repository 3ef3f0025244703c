# The Debian package (scripts/package makes it): CPack's DEB generator over the install rules, with
# the runtime dependencies found by dpkg-shlibdeps and the files Debian asks every package for.

set(debian_changelog "${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz")
add_custom_command(
  OUTPUT "${debian_changelog}"
  COMMAND "${GZIP}" -9 -n -c "${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog" > "${debian_changelog}"
  DEPENDS debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(kelvo_debian_changelog ALL DEPENDS "${debian_changelog}")
install(FILES debian/copyright "${debian_changelog}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES debian/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME kelvo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT "Kelvo <kelvo@kelvo.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "projects and their details, kept on this computer")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvo NOTES keeps an ordered list of projects, each with its own list\n\
of details, in one SQLite database in the user's data folder: no cloud\n\
and no sign-in. An exchange file merges the notes of two installations.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hicolor theme's folders; the icon cache is refreshed by the theme's own trigger.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
