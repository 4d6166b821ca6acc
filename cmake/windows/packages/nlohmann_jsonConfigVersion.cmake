# The version of the build machine's package, whose headers
# nlohmann_jsonConfig.cmake stands for.
include("/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake")
