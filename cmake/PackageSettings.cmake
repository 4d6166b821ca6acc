# The checks of the package's build settings and the reading of the
# release facts from the Debian changelog: functions only, so that the
# tests can run them on their own (tests/cmake/PackageSettingsTest.cmake).

# An id of at least two dot-separated labels, each a lowercase letter followed
# by lowercase letters, digits or underscores: what AppStream and the desktop
# entry standard both accept without complaint.
function(jarheat_check_app_id id)
  if(NOT id MATCHES "^[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+$")
    message(FATAL_ERROR
      "JARHEAT_APP_ID must be a lowercase reverse-DNS name such as org.example.jarheat; got '${id}'")
  endif()
endfunction()

# The address lands in an XML file and in software centres: https only, and
# none of the characters XML or a shell would read specially.
function(jarheat_check_screenshot_url url)
  if(NOT url MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?/[A-Za-z0-9._~%/+,;=:@!$()*-]*\\.(png|jpg|jpeg)$")
    message(FATAL_ERROR
      "JARHEAT_SCREENSHOT_URL must be an https address of a PNG or JPEG picture; got '${url}'")
  endif()
endfunction()

# Reads the newest entry of a Debian changelog: its version and its date.
# Sets, in the caller's scope:
#   JARHEAT_DEBIAN_VERSION   e.g. 1.0.0-1
#   JARHEAT_RELEASE_DATE     e.g. 2026-12-22 (UTC)
#   JARHEAT_RELEASE_MONTH    e.g. December 2026, as manual pages date themselves
#   JARHEAT_RELEASE_EPOCH    the date as seconds since 1970, for
#                            SOURCE_DATE_EPOCH (dates inside manual pages)
# The changelog is the one record of a release; everything else takes the
# release's version and date from it, so that they cannot disagree.
function(jarheat_read_release changelog)
  file(STRINGS "${changelog}" lines ENCODING UTF-8)
  set(version "")
  set(stamp "")
  foreach(line IN LISTS lines)
    if(version STREQUAL "" AND line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\) ")
      set(version "${CMAKE_MATCH_1}")
    elseif(NOT version STREQUAL "" AND line MATCHES "^ -- .+>  (.+)$")
      set(stamp "${CMAKE_MATCH_1}")
      break()
    endif()
  endforeach()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT stamp MATCHES
     "^[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "${changelog}: the newest entry has no trailer line with an RFC 2822 date")
  endif()
  # Every regular expression below resets CMAKE_MATCH_<n>: keep them first.
  set(day ${CMAKE_MATCH_1})
  set(month_name ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_3})
  set(zone_sign "${CMAKE_MATCH_7}")
  set(clock ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6} ${CMAKE_MATCH_8} ${CMAKE_MATCH_9})
  list(FIND months "${month_name}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${changelog}: unknown month '${month_name}' in the newest entry")
  endif()
  math(EXPR month "${month} + 1")
  # Leading zeros would make math() read octal.
  list(TRANSFORM clock REPLACE "^0([0-9])$" "\\1")
  list(GET clock 0 hour)
  list(GET clock 1 minute)
  list(GET clock 2 second)
  list(GET clock 3 zone_hours)
  list(GET clock 4 zone_minutes)
  string(REGEX REPLACE "^0" "" day "${day}")
  # Days since 1970-01-01 of a proleptic Gregorian date (years counted from
  # March, so that the leap day comes last).
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
    math(EXPR m "${month} + 9")
  else()
    set(y ${year})
    math(EXPR m "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR doy "(153 * ${m} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  # The trailer gives local time and its offset east of UTC.
  if(zone_sign STREQUAL "+")
    set(to_utc "-")
  else()
    set(to_utc "+")
  endif()
  math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} ${to_utc} (${zone_hours} * 3600 + ${zone_minutes} * 60)")
  # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "%Y-%m-%d" UTC)
  string(TIMESTAMP month_year "%B %Y" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(JARHEAT_DEBIAN_VERSION "${version}" PARENT_SCOPE)
  set(JARHEAT_RELEASE_DATE "${date}" PARENT_SCOPE)
  set(JARHEAT_RELEASE_MONTH "${month_year}" PARENT_SCOPE)
  set(JARHEAT_RELEASE_EPOCH "${epoch}" PARENT_SCOPE)
endfunction()

# Sets OUT to TEXT with the five characters XML reads specially written as
# entities, for text and attribute values alike.
function(jarheat_xml_escape out text)
  # "&" first, so that the entities made after it stay as they are.
  string(REPLACE "&" "&amp;" escaped "${text}")
  string(REPLACE "<" "&lt;" escaped "${escaped}")
  string(REPLACE ">" "&gt;" escaped "${escaped}")
  string(REPLACE "\"" "&quot;" escaped "${escaped}")
  string(REPLACE "'" "&apos;" escaped "${escaped}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()
