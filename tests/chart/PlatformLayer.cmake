# cmake -DSOURCE_DIR=... -P PlatformLayer.cmake
# The platform layer (platform/) is shared by programs that have nothing to
# do with canning: no file under it may include anything of the
# calculation (calc/) or of the layers built on it.
file(GLOB_RECURSE sources
  "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](calc|jars|logs|cli|window|app)/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    string(APPEND found "\n  ${relative}: ${line}")
  endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}/platform")
endif()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "platform code includes application code:${found}")
endif()
message(STATUS "${count} platform sources include no application code")
