# `cpack -G DEB` in the build folder (or the `package` target): one Debian
# package with both programs, whose dependencies dpkg-shlibdeps reads from the
# libraries they link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slotwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Slotwise")
set(CPACK_PACKAGE_CONTACT "Slotwise developers <slotwise-devel@lists.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open-addressing hash tables and string hash functions")
# The long description; CPack indents it and marks the empty line for Debian.
set(CPACK_PACKAGE_DESCRIPTION
    "Slotwise is a desktop tool for studying open-addressing hash tables and
string hash functions. Build a table from chosen settings, add, find and
delete keys and watch every slot, probe and growth; time thirteen classic
string hash functions; and measure how well each one spreads the keys of a
real file.

slotwise-cli runs the same tests from a shell, without a display, and prints
the lines the window shows for the same settings.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # slotwise_<version>_<arch>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
