# Run by cpack alone (CPACK_INSTALL_SCRIPTS) as it stages the Debian package: the files only a
# Debian system wants, which a plain `cmake --install` leaves out. Where they are comes in
# CPack variables (cmake/debian-package.cmake); the staging directory is DESTDIR.
set(PRN_SOURCE ${CPACK_PRN_DEBIAN_SOURCE})
set(PRN_CHANGELOG ${CPACK_PRN_DEBIAN_CHANGELOG})
set(PRN_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${PRN_CHANGELOG})
  message(FATAL_ERROR "${PRN_CHANGELOG} is missing: build first (it needs gzip)")
endif()
set(PRN_READABLE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(INSTALL ${PRN_SOURCE}/copyright ${PRN_CHANGELOG}
  DESTINATION ${PRN_PREFIX}/share/doc/prncomp ${PRN_READABLE})
