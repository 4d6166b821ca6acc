# A Windows build made on Linux: where its packages come from, and how its
# tests run (under wine, headless, in a wine prefix of the build's own).
# Included by the top-level CMakeLists.txt when cross-compiling for Windows.

# Config files of our own for the header-only libraries and GoogleTest,
# found before anything of the build machine's.
foreach(package nlohmann_json tomlplusplus GTest)
  set(${package}_DIR "${CMAKE_CURRENT_LIST_DIR}/packages" CACHE PATH
      "Package files for the Windows build" FORCE)
endforeach()

find_program(JARHEAT_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(JARHEAT_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
set(JARHEAT_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH
    "The private wine prefix in which the Windows tests run")

if(JARHEAT_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # scripts/wine-run.sh says how the programs run.
  set(CMAKE_CROSSCOMPILING_EMULATOR
      /bin/sh "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh" "${JARHEAT_WINEPREFIX}" "${JARHEAT_WINE}")
endif()

# Wine shows the build machine's root folder as drive Z:. Paths the build
# hands to a test program (the program under test, sample files) get this
# in front so that Windows reads them as absolute paths.
set(JARHEAT_TEST_PATH_PREFIX "Z:")

# jarheat_wine_test(TEST...): the tests run under wine, once the prefix is
# made. The prefix is made once (a few seconds), later runs find it; its
# wineserver is kept running between the tests, since starting one for
# every program would cost more than most tests.
# Wine takes a program's regional settings from the locale variables it is
# started with, and the programs a test starts inherit them whatever their
# own environment says: the tests start under a locale with the decimal
# symbol "." whatever the developer's is. A test that wants another appends
# its own ENVIRONMENT_MODIFICATION after this call (the last one counts).
function(jarheat_wine_test)
  set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED wine.prefix)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    LC_ALL=unset: LC_CTYPE=unset: LC_MESSAGES=unset: LC_NUMERIC=unset: LANG=set:C.UTF-8)
endfunction()

function(jarheat_add_wine_fixture)
  if(TEST wine.prefix.make)
    return()
  endif()
  add_test(NAME wine.prefix.make
    COMMAND /bin/sh "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" start
      "${JARHEAT_WINEPREFIX}" "${JARHEAT_WINE}" "${JARHEAT_WINESERVER}")
  add_test(NAME wine.prefix.stop
    COMMAND /bin/sh "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" stop
      "${JARHEAT_WINEPREFIX}" "${JARHEAT_WINE}" "${JARHEAT_WINESERVER}")
  set_tests_properties(wine.prefix.make PROPERTIES FIXTURES_SETUP wine.prefix)
  set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP wine.prefix)
endfunction()

# jarheat_wine_console_test(NAME TARGET ARGUMENT...): TARGET run under wine
# with a console, as when it is started from a Windows command prompt.
# `script` gives wine a pseudo-terminal, which wine turns into the
# program's console; what the console shows comes back on that terminal.
# The caller sets the expectations (PASS_REGULAR_EXPRESSION and the like).
find_program(JARHEAT_SCRIPT NAMES script)
function(jarheat_wine_console_test name target)
  if(NOT JARHEAT_SCRIPT)
    message(FATAL_ERROR "The console tests need `script` (Debian package bsdutils)")
  endif()
  set(command "/bin/sh '${PROJECT_SOURCE_DIR}/scripts/wine-run.sh' --console")
  string(APPEND command " '${JARHEAT_WINEPREFIX}' '${JARHEAT_WINE}'")
  string(APPEND command " '${JARHEAT_TEST_PATH_PREFIX}$<TARGET_FILE:${target}>'")
  foreach(argument IN LISTS ARGN)
    string(APPEND command " '${argument}'")
  endforeach()
  add_test(NAME ${name} COMMAND "${JARHEAT_SCRIPT}" -q -e -c "${command}" /dev/null)
  jarheat_wine_test(${name})
endfunction()
