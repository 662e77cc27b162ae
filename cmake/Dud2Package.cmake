# The Debian package of the installation (scripts/package; cpack -G DEB in the build folder):
# what the install rules install, under /usr, stripped as Debian ships binaries, with the
# dependencies dpkg-shlibdeps reads from the programs and the libraries they load.
function(dud2_add_package)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME dud2)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "DUD2 maintainers <dud2@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dealing workstation of the exchange, its connection monitor and database tool")
  set(CPACK_PACKAGE_DESCRIPTION "The dealing terminal DUD2, its connection monitor ckav, the tray-icon library, \
the exchange database tool dud2-dbtool and the exchange simulator exchange-sim.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # dud2_VERSION_ARCH.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The database drivers are Qt plugins, loaded at run time:
  # dpkg-shlibdeps cannot see them. xdg-open opens the exported spreadsheets.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
  include(CPack)
endfunction()
