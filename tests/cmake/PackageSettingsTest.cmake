# The configure-time checks of the package settings, and the release facts
# read from the newest entry of a Debian changelog (its version, and its
# date as the UTC day, the month for manual pages and the seconds since
# 1970 for SOURCE_DATE_EPOCH).
set(failures 0)

# run(OUT CODE -Dname=value): runs the check script, sets OUT (stdout and
# stderr, white space collapsed) and CODE.
function(run out_var code_var definition)
  execute_process(COMMAND "${CMAKE_COMMAND}" "${definition}"
                  -P "${CMAKE_CURRENT_LIST_DIR}/CheckPackageSettings.cmake"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps its messages: one space for every run of white space.
  string(REGEX REPLACE "[ \n]+" " " flat "${out}${err}")
  set(${out_var} "${flat}" PARENT_SCOPE)
  set(${code_var} "${code}" PARENT_SCOPE)
endfunction()

set(ids_accepted org.example.jarheat io.github.someone.jar_heat ru.kitchen.jarheat2)
set(ids_refused
  jarheat                       # one label only
  Org.Example.Jarheat           # capitals
  org.example.                  # an empty label
  org..jarheat
  org.example.2jarheat          # a label starting with a digit
  org.example.jar-heat          # "-" is not for AppStream ids
  "org.example.jar heat"
  "org.example.jarheat/../x"
  "")
set(shots_accepted
  "https://forum.example.org/jarheat/screenshot.png"
  "https://example.org:8443/a/b%20c/shot-1.jpg"
  "https://example.org/shot.jpeg")
set(shots_refused
  "http://example.org/shot.png"            # not https
  "https://example.org/shot.gif"           # neither PNG nor JPEG
  "https://example.org/shot.png?size=2"    # a query
  "https://example.org/a<b>.png"           # XML markup
  "https://example.org/a\"b.png"
  "https://example.org/a'b.png"
  "https://example.org/a&b.png"
  "https://example.org/a b.png"
  "https://user@example.org/shot.png"
  "https:///shot.png"
  "")

foreach(kind IN ITEMS ids shots)
  if(kind STREQUAL "ids")
    set(variable APP_ID)
    set(message "JARHEAT_APP_ID must be")
  else()
    set(variable SCREENSHOT)
    set(message "JARHEAT_SCREENSHOT_URL must be")
  endif()
  foreach(value IN LISTS ${kind}_accepted)
    run(out code "-D${variable}=${value}")
    if(NOT code EQUAL 0)
      message(SEND_ERROR "refused ${variable} '${value}': ${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  foreach(value IN LISTS ${kind}_refused)
    run(out code "-D${variable}=${value}")
    if(code EQUAL 0 OR NOT out MATCHES "${message}")
      message(SEND_ERROR "accepted ${variable} '${value}': ${out}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

# Text -> the same for an XML file (the forum address may hold "&" and "'").
# A CMake list cannot hold ";": "@SC@" stands for it.
set(xml_cases
  "https://forum.example.org/index.php?topic=0|https://forum.example.org/index.php?topic=0"
  "https://example.org/a&b/index.php?topic=1|https://example.org/a&amp@SC@b/index.php?topic=1"
  "it's <b>|it&apos@SC@s &lt@SC@b&gt@SC@"
  "&amp@SC@|&amp@SC@amp@SC@"
  "say \"x\"|say &quot@SC@x&quot@SC@")
foreach(entry IN LISTS xml_cases)
  string(REPLACE "@SC@" ";" entry "${entry}")
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} text)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${entry}" ${bar} -1 expected)
  run(out code "-DXML_TEXT=${text}")
  string(FIND "${out}" "xml=[${expected}]" at)
  if(NOT code EQUAL 0 OR at LESS 0)
    message(SEND_ERROR "XML escape of '${text}': expected '${expected}', got: ${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# Trailer date -> version|UTC day|month|epoch (as date -u -d gives them).
set(releases
  "Tue, 22 Dec 2026 06:00:00 +0000|1.0.0-1|2026-12-22|December 2026|1797919200"
  "Thu, 29 Feb 2024 23:30:00 +0300|1.0.0-1|2024-02-29|February 2024|1709238600"
  "Wed, 01 Mar 2000 00:00:00 -0130|1.0.0-1|2000-03-01|March 2000|951874200"
  "Fri, 1 Jan 2027 00:00:09 +0000|1.0.0-1|2027-01-01|January 2027|1798761609"
  "Fri, 31 Dec 1999 23:59:59 -1200|1.0.0-1|2000-01-01|January 2000|946727999")
# In script mode the current binary folder is the working folder.
set(folder "${CMAKE_CURRENT_BINARY_DIR}/package-settings-test")
file(MAKE_DIRECTORY "${folder}")
foreach(entry IN LISTS releases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 stamp)
  list(GET fields 1 version)
  list(GET fields 2 day)
  list(GET fields 3 month)
  list(GET fields 4 epoch)
  # An older entry below the newest: only the newest counts.
  file(WRITE "${folder}/changelog"
    "jarheat (${version}) unstable; urgency=medium\n\n  * A release.\n\n"
    " -- Someone <someone@example.org>  ${stamp}\n\n"
    "jarheat (0.9.0-1) unstable; urgency=medium\n\n  * An older one.\n\n"
    " -- Someone <someone@example.org>  Mon, 01 Jan 2024 00:00:00 +0000\n")
  run(out code "-DCHANGELOG=${folder}/changelog")
  if(NOT code EQUAL 0 OR NOT out MATCHES "release=${version}\\|${day}\\|${month}\\|${epoch}( |$)")
    message(SEND_ERROR "changelog dated '${stamp}': expected ${version}|${day}|${month}|${epoch}, got: ${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A newest entry without a proper trailer stops the configuration.
foreach(stamp IN ITEMS "22 Dec 2026" "Tue, 22 Foo 2026 06:00:00 +0000" "Tue, 22 Dec 2026 06:00 +0000")
  file(WRITE "${folder}/changelog"
    "jarheat (1.0.0-1) unstable; urgency=medium\n\n  * A release.\n\n"
    " -- Someone <someone@example.org>  ${stamp}\n")
  run(out code "-DCHANGELOG=${folder}/changelog")
  if(code EQUAL 0 OR NOT out MATCHES "package-settings-test/changelog: ")
    message(SEND_ERROR "accepted a changelog dated '${stamp}': ${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${folder}")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} package settings cases failed")
endif()
