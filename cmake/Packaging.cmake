# Install rules and packages: `cmake --install out --prefix P` lays out
#   P/lib/ledgora/ledgora_desktop   the program (finds nothing outside itself)
#   P/bin/ledgora                   relative symlink to it
#   P/share/{applications,icons,metainfo}
# and `cpack` turns the same layout into ledgora_<version>_amd64.deb (under
# /usr) and ledgora-<version>-linux-x86_64.tar.gz (one top folder holding
# bin/ lib/ share/, unpacked into ~/.local).
set(LEDGORA_PROGRAM_DIR lib/ledgora)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS ledgora_desktop RUNTIME DESTINATION ${LEDGORA_PROGRAM_DIR})
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/bin")
file(CREATE_LINK "../${LEDGORA_PROGRAM_DIR}/ledgora_desktop" "${CMAKE_BINARY_DIR}/packaging/bin/ledgora"
     SYMBOLIC)
install(FILES "${CMAKE_BINARY_DIR}/packaging/bin/ledgora" DESTINATION bin)

# What Debian packages expect beside the program: a copyright file and a
# compressed changelog.
set(_changelog "${CMAKE_BINARY_DIR}/packaging/changelog")
string(TIMESTAMP _changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
file(CONFIGURE OUTPUT "${_changelog}" CONTENT
     "ledgora (${LEDGORA_SETTING_APP_VERSION}) stable; urgency=medium\n\n  * Release ${LEDGORA_SETTING_APP_VERSION}.\n\n -- Ledgora <destek@ledgora.com.tr>  ${_changelog_date}\n")
add_custom_command(
  OUTPUT "${_changelog}.gz"
  COMMAND gzip -9nf --keep "${_changelog}"
  DEPENDS "${_changelog}"
  VERBATIM)
add_custom_target(ledgora_changelog ALL DEPENDS "${_changelog}.gz")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/linux/copyright" "${_changelog}.gz"
        DESTINATION share/doc/ledgora)

string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" _numeric_version "${LEDGORA_SETTING_APP_VERSION}")
set(CPACK_PACKAGE_NAME ledgora)
set(CPACK_PACKAGE_VENDOR Ledgora)
set(CPACK_PACKAGE_VERSION "${LEDGORA_SETTING_APP_VERSION}")
set(CPACK_PACKAGE_CONTACT "Ledgora <destek@ledgora.com.tr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trading ledger for hazelnut buying stations")
set(CPACK_PACKAGE_DESCRIPTION
    "Ledgora records what growers bring to a hazelnut buying station, what the\n"
    "station buys and sells, payments and collections, daily market prices and\n"
    "VAT invoices, and shows balances, stock and reports.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_THREADS 0)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ledgora.com.tr")
# Depends from the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Per-generator settings (install prefix, archive name) are read by cpack.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/packaging/cpack_generator.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}" [=[
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX /)
  set(CPACK_PACKAGE_FILE_NAME "ledgora-${CPACK_PACKAGE_VERSION}-linux-x86_64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
]=])
include(CPack)
