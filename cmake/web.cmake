# The page's module: the library and its API for the page (src/web) as one JavaScript file with
# the WebAssembly inside, so that the page opens from file:// as well as from any server. It
# runs in a worker made from the page's own text, and nothing of it touches the network.
file(GLOB PRN_WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(prnweb ${PRN_WEB_SOURCES})
target_link_libraries(prnweb PRIVATE prncore nlohmann_json::nlohmann_json)
target_link_options(prnweb PRIVATE --bind -sMODULARIZE=1 -sEXPORT_NAME=createPrnModule
  -sSINGLE_FILE=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker -sFILESYSTEM=0
  -sINITIAL_MEMORY=33554432)
# emscripten's JavaScript optimiser needs Debian's acorn, which a node from elsewhere does not
# look for.
set_property(DIRECTORY PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
# The programs build as they do natively, but the page needs none of them.
set_target_properties(prncomp prncheck prndecomp prnls PROPERTIES EXCLUDE_FROM_ALL ON)

# The page itself, bundled with the editor by web/build.mjs into build/web: what any static host
# serves as it is. The bundler and the editor are those web/package-lock.json locks.
set(PRN_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
add_custom_target(page ALL
  COMMAND sh -c "test -d node_modules || npm ci --no-audit --no-fund"
  COMMAND node ${PRN_WEB_DIR}/build.mjs $<TARGET_FILE:prnweb> ${CMAKE_SOURCE_DIR}/build/web
  DEPENDS prnweb
  WORKING_DIRECTORY ${PRN_WEB_DIR}
  COMMENT "Bundling the page into build/web"
  VERBATIM)
