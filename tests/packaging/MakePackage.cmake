# Makes the Debian package of a configured and built tree into FOLDER, anew.
#
#   cmake -DCONFIG=build/CPackConfig.cmake -DFOLDER=dir -DPACKAGE=dir/name.deb
#         -P MakePackage.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required CONFIG FOLDER PACKAGE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakePackage.cmake: ${required} is not set")
  endif()
endforeach()
# No package of an earlier build may stand in for this one.
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CONFIG}" -G DEB -B "${FOLDER}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status})")
endif()
if(NOT EXISTS "${PACKAGE}")
  file(GLOB made "${FOLDER}/*.deb")
  message(FATAL_ERROR "cpack made no ${PACKAGE}; it made: ${made}")
endif()
