# Makes a program's manual page from its --help with help2man.
#
#   cmake -DPROGRAM=path/to/program -DINCLUDE=page.h2m -DOUTPUT=page.1
#         -DEPOCH=seconds -P MakeManPage.cmake
#
# EPOCH is the release's time: the page is dated by it, not by the build.
#
# The include file adds what --help has no room for. A section of it that
# the help text also has under a heading of the same name ("Examples:",
# "Exit status:"...) is left out: the help text wins, so that the page says
# what the program says and nothing twice. The help text's exit status,
# which help2man would leave as an ordinary paragraph or sub-heading, is made
# the page's EXIT STATUS section.
cmake_minimum_required(VERSION 3.25)

foreach(required PROGRAM INCLUDE OUTPUT EPOCH)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakeManPage.cmake: ${required} is not set")
  endif()
endforeach()

find_program(HELP2MAN help2man REQUIRED)
set(environment LC_ALL=C.UTF-8 NO_COLOR=1 "SOURCE_DATE_EPOCH=${EPOCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${PROGRAM}" --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# The include file line by line (kept out of CMake lists, which would
# split at ";" and stumble on brackets); a "[...]" line starts a section.
file(READ "${INCLUDE}" text)
if(NOT text MATCHES "\n$")
  string(APPEND text "\n")
endif()
string(TOLOWER "${help}" lower_help)
set(kept "")
set(keep TRUE)
while(NOT text STREQUAL "")
  string(FIND "${text}" "\n" end)
  string(SUBSTRING "${text}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${text}" ${end} -1 text)
  if(line MATCHES "^\\[[<=>]?([A-Za-z ]+)\\]$")
    string(TOLOWER "${CMAKE_MATCH_1}" section)
    set(keep TRUE)
    if(NOT section MATCHES "^(name|synopsis|description)$"
       AND lower_help MATCHES "(^|\n)${section}:")
      set(keep FALSE)
    endif()
  endif()
  if(keep)
    string(APPEND kept "${line}\n")
  endif()
endwhile()
set(filtered "${OUTPUT}.h2m")
file(WRITE "${filtered}" "${kept}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ${environment}
          "${HELP2MAN}" --locale=C.UTF-8 --no-info --no-discard-stderr --section=1
          "--include=${filtered}" "--output=${OUTPUT}.tmp" "${PROGRAM}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${PROGRAM} (${status})")
endif()

file(READ "${OUTPUT}.tmp" page)
file(REMOVE "${OUTPUT}.tmp")
# help2man takes any paragraph whose first line starts with a dash for an
# option with its description, also outside the option list ("--temp is read
# like..." under "Input texts:"), and hangs the rest of the paragraph under
# that line. Past the option list a paragraph is only text: one indented
# paragraph, as help2man sets the others there.
string(FIND "${page}" "\n.SH OPTIONS\n" options_at)
if(options_at GREATER_EQUAL 0)
  math(EXPR after_heading "${options_at} + 13")
  string(SUBSTRING "${page}" ${after_heading} -1 rest)
  string(REGEX MATCH "\n\.S[HS] " next_heading "${rest}")
  if(next_heading)
    string(FIND "${rest}" "${next_heading}" next_at)
    math(EXPR split_at "${after_heading} + ${next_at}")
    string(SUBSTRING "${page}" 0 ${split_at} head)
    string(SUBSTRING "${page}" ${split_at} -1 tail)
    string(REGEX REPLACE "\n\\.HP\n([^\n]*)\n\\.IP\n" "\n.IP\n\\1\n" tail "${tail}")
    string(REGEX REPLACE "\n\\.HP\n" "\n.IP\n" tail "${tail}")
    set(page "${head}${tail}")
  endif()
endif()
# The help sets each example on a line of its own after "$ ", under the text
# it belongs to; help2man keeps the line but roff would run it on from the
# text before it.
string(REGEX REPLACE "\n\\$ " "\n.br\n$ " page "${page}")
# "Exit status:" as a sub-heading, or as the opening of a paragraph.
string(REGEX REPLACE "\n\\.SS \"Exit status:\"\n" "\n.SH \"EXIT STATUS\"\n" page "${page}")
string(REGEX REPLACE "\n\\.PP\nExit status: *\n?" "\n.SH \"EXIT STATUS\"\n" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
