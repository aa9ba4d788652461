# Installation on a POSIX host and the Debian package: the programs, their manual pages and
# the editor files.
# `cpack -G DEB` in build/default builds the package.
include(GNUInstallDirs)
find_program(PRN_GZIP gzip)

# Installs man/PAGE.1 into man1, compressed as Debian wants it where gzip is there.
function(prn_install_man_page page)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1)
  if(PRN_GZIP)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${PRN_GZIP} -9nc ${source} > ${packed}
      DEPENDS ${source} VERBATIM)
    add_custom_target(man-${page} ALL DEPENDS ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

foreach(program prncomp prncheck prndecomp prnls)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    prn_install_man_page(${program})
  endif()
endforeach()

# Vim's syntax, file type and compiler files go where every Vim looks (Debian's runtime path
# holds share/vim/vimfiles), and where Neovim looks (share/nvim/site); the TextMate grammar is
# for the editors that read one.
foreach(runtime vim/vimfiles nvim/site)
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/${runtime} FILES_MATCHING PATTERN "*.vim")
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/editors/textmate/prndesc.tmLanguage.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/prncomp)

set(CPACK_PACKAGE_NAME prncomp)
set(CPACK_PACKAGE_VENDOR "The prncomp developers")
set(CPACK_PACKAGE_CONTACT "The prncomp developers <prncomp@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "printer driver translator for the QUORVEN text processor")
set(CPACK_PACKAGE_DESCRIPTION [[prncomp translates printer driver descriptions, written by hand in a small
line-oriented command language, into the binary driver files that the QUORVEN
text processor loads, and lists driver files back as text. prncheck reports
the first error of a description with its line and column.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out libc6 from the programs themselves (they carry their C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS man-db)
include(CPack)
