# CLI11 (header-only) for the Windows build: the build machine's headers.
include("${CMAKE_CURRENT_LIST_DIR}/../HostHeaders.cmake")
jarheat_host_headers(CLI11::CLI11 CLI)
set(CLI11_FOUND TRUE)
