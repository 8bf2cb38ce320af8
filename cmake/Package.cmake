# The Debian package made by scripts/package.sh (cpack -G DEB): the window,
# vxr, the desktop entry, the icons, vxr's manual page and the README.
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vxr-unitwldface)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vxr-unitwldface)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VXR UNIT/WLDFACE developers")
set(CPACK_PACKAGE_CONTACT "VXR UNIT/WLDFACE developers <vxr-unitwldface@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the character pictures of UNIT.BIN and WLDFACE.BIN")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A desktop editor and the vxr command for the character pictures of the game files UNIT.BIN "
       "and WLDFACE.BIN: export a character as a 16-colour BMP and a RIFF palette, edit them in any "
       "paint program, import them back and save, byte for byte.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs Qt's platform plugins, which no library links; its labels
# want a Japanese font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_STRIP_FILES ON)
include(CPack)
