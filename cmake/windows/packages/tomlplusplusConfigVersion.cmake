# The version of the build machine's package, whose headers
# tomlplusplusConfig.cmake stands for.
include("/usr/lib/x86_64-linux-gnu/cmake/tomlplusplus/tomlplusplusConfigVersion.cmake")
