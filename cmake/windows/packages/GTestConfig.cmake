# GoogleTest and GoogleMock for the Windows build, compiled from the sources
# Debian ships in /usr/src/googletest with the cross compiler, as static
# libraries under the names GoogleTest's own package gives them.
if(NOT TARGET GTest::gtest)
  set(JARHEAT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(gtest "${JARHEAT_GTEST_SOURCE}/googletest")
  set(gmock "${JARHEAT_GTEST_SOURCE}/googlemock")
  if(NOT EXISTS "${gtest}/src/gtest-all.cc" OR NOT EXISTS "${gmock}/src/gmock-all.cc")
    message(FATAL_ERROR "GoogleTest sources are missing from ${JARHEAT_GTEST_SOURCE} "
                        "(run scripts/install-deps.sh)")
  endif()
  find_package(Threads REQUIRED)

  add_library(jarheat_gtest STATIC EXCLUDE_FROM_ALL "${gtest}/src/gtest-all.cc")
  target_include_directories(jarheat_gtest SYSTEM PUBLIC "${gtest}/include"
                             PRIVATE "${gtest}")
  target_link_libraries(jarheat_gtest PUBLIC Threads::Threads)

  add_library(jarheat_gtest_main STATIC EXCLUDE_FROM_ALL "${gtest}/src/gtest_main.cc")
  target_link_libraries(jarheat_gtest_main PUBLIC jarheat_gtest)

  add_library(jarheat_gmock STATIC EXCLUDE_FROM_ALL "${gmock}/src/gmock-all.cc")
  target_include_directories(jarheat_gmock SYSTEM PUBLIC "${gmock}/include"
                             PRIVATE "${gmock}")
  target_link_libraries(jarheat_gmock PUBLIC jarheat_gtest)

  # Test code: compiled quickly rather than optimised.
  foreach(library jarheat_gtest jarheat_gtest_main jarheat_gmock)
    target_compile_options(${library} PRIVATE -O1)
  endforeach()

  add_library(GTest::gtest ALIAS jarheat_gtest)
  add_library(GTest::gtest_main ALIAS jarheat_gtest_main)
  add_library(GTest::gmock ALIAS jarheat_gmock)
  unset(gtest)
  unset(gmock)
endif()
set(GTest_FOUND TRUE)
