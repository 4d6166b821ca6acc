# Header-only: the Linux build links Debian's compiled toml++, which has no
# Windows counterpart.
include("${CMAKE_CURRENT_LIST_DIR}/../HostHeaders.cmake")
if(NOT TARGET tomlplusplus::tomlplusplus)
  jarheat_host_headers(tomlplusplus::tomlplusplus toml++)
  set_property(TARGET tomlplusplus::tomlplusplus PROPERTY INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
endif()
