# What a Windows user gets: jarheat.exe and jarheat-cli.exe (with
# jarheat-record.exe beside it, which lays out its PDF records) and their
# licence texts, as an NSIS installer (jarheat-VERSION-win64-setup.exe,
# made with Debian's makensis) and as a plain .zip of the same files, both
# in the build folder. Part of the default build of a Windows build with
# the window.

find_program(JARHEAT_MAKENSIS NAMES makensis)
if(NOT JARHEAT_MAKENSIS)
  message(FATAL_ERROR "makensis is missing (Debian package nsis; run scripts/install-deps.sh)")
endif()

set(stage "${CMAKE_BINARY_DIR}/jarheat-${PROJECT_VERSION}-win64")
set(JARHEAT_INSTALLER "${CMAKE_BINARY_DIR}/jarheat-${PROJECT_VERSION}-win64-setup.exe")
set(JARHEAT_ZIP "${CMAKE_BINARY_DIR}/jarheat-${PROJECT_VERSION}-win64.zip")
set(windows_packaging "${PROJECT_SOURCE_DIR}/packaging/windows")
set(licences "${CMAKE_BINARY_DIR}/windows-licences")
file(MAKE_DIRECTORY "${licences}")

# LICENSE.txt: the project's own licence, from the Debian copyright file's
# MIT paragraph (" ." lines are its blank lines).
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/copyright" copyright_lines)
set(mit "")
set(in_mit FALSE)
foreach(line IN LISTS copyright_lines)
  if(line STREQUAL "License: MIT")
    set(in_mit TRUE)
    continue()
  endif()
  if(in_mit)
    if(NOT line MATCHES "^ ")
      if(NOT mit STREQUAL "")
        break()
      endif()
      set(in_mit FALSE)  # the Files paragraph's "License: MIT" line
      continue()
    endif()
    string(REGEX REPLACE "^ \\.?" "" line "${line}")
    string(APPEND mit "${line}\r\n")
  endif()
endforeach()
if(mit STREQUAL "")
  message(FATAL_ERROR "packaging/copyright has no MIT licence paragraph")
endif()
file(CONFIGURE OUTPUT "${licences}/LICENSE.txt" CONTENT
  "jarheat (Прогревник) ${PROJECT_VERSION}\r\nCopyright 2026 jarheat developers\r\n\r\n${mit}"
  @ONLY)

# Where Qt's source comes from, with the .dsc the Qt build kept.
set(dsc "${JARHEAT_QT_WINDOWS_PREFIX}/qt6-base.dsc")
if(NOT EXISTS "${dsc}")
  message(FATAL_ERROR "${dsc} is missing: build Qt for Windows with scripts/build-qt-windows.sh")
endif()
file(READ "${dsc}" QT_DSC_TEXT)
file(STRINGS "${dsc}" version_line REGEX "^Version: ")
string(REGEX REPLACE "^Version: " "" QT_DEBIAN_VERSION "${version_line}")
string(REGEX REPLACE "-[^-]*$" "" QT_UPSTREAM_VERSION "${QT_DEBIAN_VERSION}")
string(REGEX REPLACE "^[0-9]+:" "" dsc_version "${QT_DEBIAN_VERSION}")
set(QT_DSC_NAME "qt6-base_${dsc_version}.dsc")
configure_file("${windows_packaging}/Qt-SOURCE.txt.in" "${licences}/Qt-SOURCE.txt" @ONLY)

# The licences of what else is inside jarheat.exe, as Debian ships them.
set(licence_files
  "Qt-LGPL-3.txt=/usr/share/common-licenses/LGPL-3"
  "GPL-3.txt=/usr/share/common-licenses/GPL-3"
  "Liberation-fonts.txt=/usr/share/doc/fonts-liberation2/copyright"
  "DejaVu-fonts.txt=/usr/share/doc/fonts-dejavu-core/copyright"
  "MinGW-w64-runtime.txt=/usr/share/doc/mingw-w64-common/copyright"
  "GCC-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright")
set(licence_names Qt-SOURCE.txt)
set(copy_licences "")
foreach(entry IN LISTS licence_files)
  string(REGEX MATCH "^[^=]+" name "${entry}")
  string(REGEX REPLACE "^[^=]+=" "" from "${entry}")
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "${from} is missing (run scripts/install-deps.sh)")
  endif()
  list(APPEND licence_names ${name})
  list(APPEND copy_licences COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${stage}/licenses/${name}")
endforeach()

# The uninstaller deletes each licence file by name.
set(uninstall_licences "")
foreach(name IN LISTS licence_names)
  string(APPEND uninstall_licences "  Delete \"$INSTDIR\\licenses\\${name}\"\n")
endforeach()
file(CONFIGURE OUTPUT "${licences}/uninstall-licenses.nsh" CONTENT "${uninstall_licences}")

set(zip_members
  jarheat.exe jarheat-cli.exe jarheat-record.exe jarheat.ico README.txt LICENSE.txt licenses)
add_custom_command(
  OUTPUT "${JARHEAT_INSTALLER}" "${JARHEAT_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/licenses"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:jarheat>" "${stage}/jarheat.exe"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:jarheat-cli>" "${stage}/jarheat-cli.exe"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:jarheat-record>" "${stage}/jarheat-record.exe"
  # What users get carries no debugging symbols (a third of jarheat.exe).
  COMMAND "${CMAKE_STRIP}" --strip-unneeded "${stage}/jarheat.exe" "${stage}/jarheat-cli.exe"
    "${stage}/jarheat-record.exe"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/resources/icon/jarheat.ico" "${stage}/jarheat.ico"
  COMMAND "${CMAKE_COMMAND}" -E copy "${windows_packaging}/README.txt" "${stage}/README.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${licences}/LICENSE.txt" "${stage}/LICENSE.txt"
  COMMAND "${CMAKE_COMMAND}" -E copy "${licences}/Qt-SOURCE.txt" "${stage}/licenses/Qt-SOURCE.txt"
  ${copy_licences}
  COMMAND "${CMAKE_COMMAND}" -E copy "${licences}/uninstall-licenses.nsh" "${stage}/uninstall-licenses.nsh"
  COMMAND "${JARHEAT_MAKENSIS}" -V2 -INPUTCHARSET UTF8 -NOCD
    "-DVERSION=${PROJECT_VERSION}" "-DSTAGE=${stage}" "-DOUTFILE=${JARHEAT_INSTALLER}"
    "${windows_packaging}/jarheat.nsi"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${JARHEAT_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${stage}"
    "${CMAKE_COMMAND}" -E tar cf "${JARHEAT_ZIP}" --format=zip ${zip_members}
  DEPENDS jarheat jarheat-cli jarheat-record
    "${windows_packaging}/jarheat.nsi" "${windows_packaging}/README.txt"
    "${licences}/LICENSE.txt" "${licences}/Qt-SOURCE.txt" "${licences}/uninstall-licenses.nsh"
    "${PROJECT_SOURCE_DIR}/resources/icon/jarheat.ico"
  COMMENT "Making the installer and the zip for Windows"
  VERBATIM)
add_custom_target(jarheat_windows_installer ALL DEPENDS "${JARHEAT_INSTALLER}" "${JARHEAT_ZIP}")

# What is shipped imports only Windows' own DLLs.
if(JARHEAT_BUILD_TESTS)
  find_program(JARHEAT_OBJDUMP NAMES ${JARHEAT_MINGW_TRIPLET}-objdump objdump)
  add_test(NAME WindowsImports.OnlyWindowsOwnDlls
    COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${JARHEAT_OBJDUMP}"
      "-DPROGRAMS=$<TARGET_FILE:jarheat>;$<TARGET_FILE:jarheat-cli>;$<TARGET_FILE:jarheat-record>"
      -P "${CMAKE_CURRENT_LIST_DIR}/CheckImports.cmake")
endif()
