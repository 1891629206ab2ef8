# Where an installed Korvex Player puts its files (the FHS places under CMAKE_INSTALL_PREFIX),
# and the functions the components use to install themselves.
#
# The project's libraries (libStreamPlay and the libraries the programs load at run time) are
# private to the programs: they go into <libdir>/korvex-player, which the programs reach through
# their RUNPATH ($ORIGIN-relative, so the installed tree can be moved) and, for libraries loaded
# by name at run time, through KORVEX_PRIVATE_LIBDIR_FROM_BIN (korvex/RuntimeLibrary.h).
include(GNUInstallDirs)

set(KORVEX_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/korvex-player")
# The private library folder as seen from the programs' folder, e.g.
# "../lib/x86_64-linux-gnu/korvex-player".
file(RELATIVE_PATH KORVEX_PRIVATE_LIBDIR_FROM_BIN
  "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${KORVEX_INSTALL_PRIVATE_LIBDIR}")
set(CMAKE_INSTALL_RPATH "$ORIGIN/${KORVEX_PRIVATE_LIBDIR_FROM_BIN}")

# The version and the install layout every program may show or use: korvex/Version.h, and the
# lookup folder of run-time loaded libraries as a definition.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${CMAKE_BINARY_DIR}/generated/korvex/Version.h @ONLY)
add_library(korvex_version INTERFACE)
target_include_directories(korvex_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(korvex_version INTERFACE
  KORVEX_PRIVATE_LIBDIR_FROM_BIN="${KORVEX_PRIVATE_LIBDIR_FROM_BIN}")

# korvex_install_program(<target>...): a program of the package, in <bindir>.
function(korvex_install_program)
  install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# korvex_install_library(<target>...): a shared library of the project (linked, or loaded at run
# time by korvex::RuntimeLibraryPath), in the private library folder. No development symlink:
# nothing outside the package links against these.
# The installed file names are kept in the global property KORVEX_INSTALLED_LIBRARY_FILES
# (the install test expects exactly these in the folder).
function(korvex_install_library)
  install(TARGETS ${ARGN} LIBRARY DESTINATION ${KORVEX_INSTALL_PRIVATE_LIBDIR} NAMELINK_SKIP)
  foreach(target ${ARGN})
    get_target_property(soversion ${target} SOVERSION)
    set(files "$<TARGET_FILE_NAME:${target}>")
    if(soversion)
      list(APPEND files "$<TARGET_SONAME_FILE_NAME:${target}>")
    endif()
    set_property(GLOBAL APPEND PROPERTY KORVEX_INSTALLED_LIBRARY_FILES ${files})
  endforeach()
endfunction()

# korvex_install_manual(<section> <name>): docs/man/<name>.<section>.in with the version filled
# in, compressed (gzip -n: the same bytes on every build) and installed in <mandir>/man<section>.
function(korvex_install_manual section name)
  set(src ${PROJECT_SOURCE_DIR}/docs/man/${name}.${section}.in)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.${section})
  configure_file(${src} ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9nf -k ${page}
    DEPENDS ${page} ${src}
    COMMENT "Compressing manual page ${name}(${section})")
  add_custom_target(man-${name} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
