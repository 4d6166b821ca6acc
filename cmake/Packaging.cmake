# Settings of the installed program that have no home yet, the facts of the
# current release, the Debian package's file name and the Debian build's
# hardening flags. Included from the top-level list before any target is
# made.

# The reverse-DNS name under which desktops know the program: the desktop
# entry's file name, the AppStream component and the theme icon all carry
# it. There is no site yet, so the default lies in the domain kept for
# examples; a distributor with a real domain sets this.
set(JARHEAT_APP_ID "org.example.jarheat"
  CACHE STRING "Reverse-DNS application id (desktop entry, AppStream metainfo, icon name)")

# The picture software centres show for the program.
set(JARHEAT_SCREENSHOT_URL "https://forum.example.org/jarheat/screenshot.png"
  CACHE STRING "Address of the screenshot named in the AppStream metainfo")

option(JARHEAT_TEST_PACKAGE
  "Make the Debian package of this tree in the tests and check it (lintian, desktop and AppStream tools)" OFF)

option(JARHEAT_DPKG_BUILDFLAGS
  "Compile and link with the hardening flags of dpkg-buildflags (Debian package builds)" OFF)

include("${CMAKE_CURRENT_LIST_DIR}/PackageSettings.cmake")

jarheat_check_app_id("${JARHEAT_APP_ID}")
jarheat_check_screenshot_url("${JARHEAT_SCREENSHOT_URL}")
jarheat_read_release("${PROJECT_SOURCE_DIR}/packaging/changelog")
if(NOT JARHEAT_DEBIAN_VERSION MATCHES "^${PROJECT_VERSION}-[0-9]+$")
  message(FATAL_ERROR
    "packaging/changelog: the newest entry is ${JARHEAT_DEBIAN_VERSION}; "
    "it must be the project's version ${PROJECT_VERSION} with a Debian revision")
endif()
string(REGEX REPLACE "^.*-" "" JARHEAT_DEBIAN_REVISION "${JARHEAT_DEBIAN_VERSION}")

# The file name CPack gives the package (cmake/DebPackage.cmake names it by
# Debian's rule: name, version, the build machine's architecture), worked
# out here alone. The tests of the package need it, and so do the scripts,
# which read the package's path from package-path.txt in the build tree
# (scripts/build-deb.sh: build/package/package-path.txt). Unset where dpkg
# is missing, on a system that makes no Debian packages.
if(UNIX AND NOT APPLE)
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0)
    set(JARHEAT_DEB_FILE_NAME "jarheat_${JARHEAT_DEBIAN_VERSION}_${deb_arch}.deb")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/package-path.txt"
      CONTENT "${PROJECT_BINARY_DIR}/${JARHEAT_DEB_FILE_NAME}\n")
  endif()
endif()

# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations, immediate binding), as dpkg-buildflags gives them for a
# package build. Run from the source folder, so that its -ffile-prefix-map
# maps this checkout to "." and the binaries hold no build path.
if(JARHEAT_DPKG_BUILDFLAGS)
  find_program(JARHEAT_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "${JARHEAT_DPKG_BUILDFLAGS_PROGRAM}" --get ${kind}
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
      OUTPUT_VARIABLE dpkg_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${dpkg_LDFLAGS}")
  message(STATUS "dpkg-buildflags: ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS} | ${dpkg_LDFLAGS}")
endif()
