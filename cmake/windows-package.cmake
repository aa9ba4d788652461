# The Windows zip: one folder holding the programs, a short README, the licence and the editor
# files, nothing to install. `cpack --preset windows` (or `cpack -G ZIP` in build/windows) builds it.
foreach(program IN ITEMS prncomp prndecomp prncheck prnfmt prnls)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
# With CR LF line ends, which every Windows editor shows as lines.
configure_file(packaging/README-windows.txt README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
# The Vim, Neovim and Emacs files as they are (each reads LF line ends everywhere), the
# TextMate grammar and the VS Code extension.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/vim/ DESTINATION editors/vim
  FILES_MATCHING PATTERN "*.vim")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/editors/textmate/prndesc.tmLanguage.json
  DESTINATION editors/textmate)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/editors/nvim/ DESTINATION editors/nvim
  FILES_MATCHING PATTERN "*.lua")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/editors/emacs/prndesc-mode.el DESTINATION editors/emacs)
# The VS Code extension, once .ci/vscode has packed it.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/build/vscode/prndesc-${PROJECT_VERSION}.vsix
  DESTINATION editors/vscode OPTIONAL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME prncomp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_FILE_NAME prncomp-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
