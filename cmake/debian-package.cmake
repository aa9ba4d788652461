# Installation on a POSIX host and the Debian package: the programs, their manual pages and
# the editor files.
# `cpack -G DEB` in build/default builds the package.
include(GNUInstallDirs)
find_program(PRN_GZIP gzip)

# Compresses SOURCE into PACKED at build time, as Debian wants manual pages and changelogs:
# gzip -9n, which leaves out the name and time, so the same file always gives the same bytes.
function(prn_gzip source packed)
  get_filename_component(directory ${packed} DIRECTORY)
  get_filename_component(name ${packed} NAME)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${PRN_GZIP} -9nc ${source} > ${packed}
    DEPENDS ${source} VERBATIM)
  add_custom_target(gzip-${name} ALL DEPENDS ${packed})
endfunction()

# Installs man/PAGE.1 into man1, compressed where gzip is there.
function(prn_install_man_page page)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1)
  if(PRN_GZIP)
    set(packed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
    prn_gzip(${source} ${packed})
    install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()

foreach(program prncomp prncheck prndecomp prnfmt prnls)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    prn_install_man_page(${program})
  endif()
endforeach()

# Vim's syntax, file type, compiler and ALE files go where every Vim looks (Debian's runtime
# path holds share/vim/vimfiles), and with Neovim's own Lua files where Neovim looks
# (share/nvim/site); the TextMate grammar is for the editors that read one.
foreach(runtime vim/vimfiles nvim/site)
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/${runtime} FILES_MATCHING PATTERN "*.vim")
endforeach()
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/nvim/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/nvim/site FILES_MATCHING PATTERN "*.lua")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/editors/textmate/prndesc.tmLanguage.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/prncomp)
# Emacs looks in share/emacs/site-lisp.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/editors/emacs/prndesc-mode.el
  DESTINATION ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp)

# The Debian package's own files: its copyright file and its changelog,
# added by cmake/debian-files.cmake as cpack stages the package. The changelog's latest entry
# must be this version.
file(STRINGS packaging/debian/changelog PRN_CHANGELOG_TOP LIMIT_COUNT 1)
string(REGEX MATCH "^prncomp \\(([^)]*)\\)" PRN_CHANGELOG_TOP "${PRN_CHANGELOG_TOP}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR
    "packaging/debian/changelog begins with version ${CMAKE_MATCH_1}, not ${PROJECT_VERSION}")
endif()
set(CPACK_PRN_DEBIAN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian)
set(CPACK_PRN_DEBIAN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
if(PRN_GZIP)
  prn_gzip(${CPACK_PRN_DEBIAN_SOURCE}/changelog ${CPACK_PRN_DEBIAN_CHANGELOG})
endif()
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian-files.cmake)

set(CPACK_PACKAGE_NAME prncomp)
set(CPACK_PACKAGE_VENDOR "The prncomp developers")
set(CPACK_PACKAGE_CONTACT "The prncomp developers <prncomp@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "printer driver translator for the QUORVEN text processor")
set(CPACK_PACKAGE_DESCRIPTION [[prncomp translates printer driver descriptions, written by hand in a small
line-oriented command language, into the binary driver files that the QUORVEN
text processor loads, and lists driver files back as text. prncheck reports
the first error of a description with its line and column, prndecomp writes a
driver file back as a description, prnfmt lays descriptions out in one
canonical way without changing their driver, and prnls is a language server
for editors.]])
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
