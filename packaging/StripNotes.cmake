# Run by CPack on the staged package tree, after the install rules and
# their strip: removes the compiler's ident (.comment) and the old-style
# .note section from the programs, as Debian's own package helpers do. They
# say which compiler made the file and nothing a user of it needs.
#
# CPACK_TEMPORARY_INSTALL_DIRECTORY is the staging folder CPack sets.
cmake_minimum_required(VERSION 3.25)

find_program(OBJCOPY objcopy REQUIRED)
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(programs STREQUAL "")
  message(FATAL_ERROR "StripNotes.cmake: no program under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${program} (${status})")
  endif()
endforeach()
