include("${CMAKE_CURRENT_LIST_DIR}/../HostHeaders.cmake")
jarheat_host_headers(nlohmann_json::nlohmann_json nlohmann)
