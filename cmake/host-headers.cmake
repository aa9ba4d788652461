# A cross build finds its libraries in the target's tree only, where Debian puts no
# nlohmann/json. The library is header-only, so the Windows programs use the host's package:
# its headers and package files are copied into a prefix of their own in the build tree, so
# that no other host header reaches the cross compiler, and find_package looks there.
find_path(PRN_HOST_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
find_file(PRN_HOST_NLOHMANN_CONFIG nlohmann_jsonConfig.cmake
  PATHS /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT PRN_HOST_NLOHMANN_INCLUDE OR NOT PRN_HOST_NLOHMANN_CONFIG)
  message(FATAL_ERROR "nlohmann/json not found on the host: apt-get install nlohmann-json3-dev")
endif()
set(PRN_HOST_PREFIX ${CMAKE_BINARY_DIR}/host-headers)
get_filename_component(PRN_HOST_NLOHMANN_CONFIG_DIR ${PRN_HOST_NLOHMANN_CONFIG} DIRECTORY)
file(COPY ${PRN_HOST_NLOHMANN_INCLUDE}/nlohmann DESTINATION ${PRN_HOST_PREFIX}/include)
file(COPY ${PRN_HOST_NLOHMANN_CONFIG_DIR}/ DESTINATION ${PRN_HOST_PREFIX}/share/cmake/nlohmann_json)
set(nlohmann_json_DIR ${PRN_HOST_PREFIX}/share/cmake/nlohmann_json)
