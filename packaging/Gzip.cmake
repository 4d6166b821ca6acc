# Compresses a file as Debian policy wants documentation compressed:
# gzip -9n, with no file name or time stamp inside, so that the same input
# always gives the same bytes.
#
#   cmake -DINPUT=file -DOUTPUT=file.gz -P Gzip.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required INPUT OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Gzip.cmake: ${required} is not set")
  endif()
endforeach()
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND "${GZIP}" -9n -c "${INPUT}"
  OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip failed on ${INPUT} (${status})")
endif()
