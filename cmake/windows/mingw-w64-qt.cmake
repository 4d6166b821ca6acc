# Cross-compiling the window for 64-bit Windows: the MinGW-w64 toolchain
# (../mingw-w64-x86_64.cmake) with the static Qt for Windows that
# scripts/build-qt-windows.sh builds from Debian's source.
#
#   cmake --preset windows
#
# The script knows where its Qt lives (a cache folder outside the checkout,
# named for the Qt version and its options); JARHEAT_QT_WINDOWS_PREFIX
# names another one.
if(NOT JARHEAT_QT_WINDOWS_PREFIX)
  set(JARHEAT_QT_WINDOWS_PREFIX "$ENV{JARHEAT_QT_WINDOWS_PREFIX}")
endif()
if(NOT JARHEAT_QT_WINDOWS_PREFIX)
  execute_process(
    COMMAND /bin/sh "${CMAKE_CURRENT_LIST_DIR}/../../scripts/build-qt-windows.sh" --print-prefix
    OUTPUT_VARIABLE JARHEAT_QT_WINDOWS_PREFIX
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/build-qt-windows.sh --print-prefix failed")
  endif()
endif()
set(JARHEAT_QT_WINDOWS_PREFIX "${JARHEAT_QT_WINDOWS_PREFIX}" CACHE PATH
    "The static Qt for Windows the window is built against")

set(qt_toolchain "${JARHEAT_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
if(NOT EXISTS "${JARHEAT_QT_WINDOWS_PREFIX}/.complete" OR NOT EXISTS "${qt_toolchain}")
  message(FATAL_ERROR
    "No Qt for Windows in ${JARHEAT_QT_WINDOWS_PREFIX}: build it first with\n"
    "  scripts/build-qt-windows.sh\n"
    "(once; about 12 minutes on 6 cores, up to 45 on 2).")
endif()

# Qt's toolchain file sets up the host tools (moc, rcc, uic from /usr) and
# finds its packages, then reads ours for the compilers.
set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/../mingw-w64-x86_64.cmake")
include("${qt_toolchain}")
