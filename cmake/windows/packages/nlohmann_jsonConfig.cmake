# nlohmann-json (header-only) for the Windows build: the build machine's
# headers.
include("${CMAKE_CURRENT_LIST_DIR}/../HostHeaders.cmake")
jarheat_host_headers(nlohmann_json::nlohmann_json nlohmann)
set(nlohmann_json_FOUND TRUE)
