# toml++ for the Windows build: the build machine's headers, used header-only
# (Debian's shared library is for Linux).
include("${CMAKE_CURRENT_LIST_DIR}/../HostHeaders.cmake")
jarheat_host_headers(tomlplusplus::tomlplusplus toml++)
set(tomlplusplus_FOUND TRUE)
