# The installed layout, as Debian lays out a package under the prefix /usr: the programs in
# bin, the libraries no other package links in a folder of their own (they are private: no
# soname, no headers), the help pages with the other data. The installation's settings file is
# no part of the install: the database tool writes it, with the installation's secrets, in the
# settings folder (under the prefix, or /etc for /usr). The programs find these folders from
# their own (platform/config/programlayout).
set(DUD2_INSTALL_PROGRAM_FOLDER bin)
set(DUD2_INSTALL_LIBRARY_FOLDER lib/dud2)
set(DUD2_INSTALL_DATA_FOLDER share/dud2)
set(DUD2_INSTALL_SETTINGS_FOLDER etc/dud2)

# `cmake --install` installs what is built and builds nothing; scripts/package builds the
# installed targets alone, never the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Installs the programs and the libraries they load, each finding the libraries from its own
# folder ($ORIGIN), so that the installation runs from wherever it is unpacked.
function(dud2_add_install_rules)
  set(programs DUD2 ckav dud2-dbtool exchange-sim)
  # platform_base and Nuvik are linked; ruzoz2 is loaded by name at run time.
  set(libraries platform_base Nuvik ruzoz2)
  file(RELATIVE_PATH to_libraries /${DUD2_INSTALL_PROGRAM_FOLDER} /${DUD2_INSTALL_LIBRARY_FOLDER})
  set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libraries}")
  set_target_properties(Nuvik PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${programs} RUNTIME DESTINATION ${DUD2_INSTALL_PROGRAM_FOLDER})
  install(TARGETS ${libraries} LIBRARY DESTINATION ${DUD2_INSTALL_LIBRARY_FOLDER})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/administration.md DESTINATION share/doc/dud2)
endfunction()
