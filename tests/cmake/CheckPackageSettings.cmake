# Runs one of the package settings' functions and prints what it found.
#   cmake -DAPP_ID=...        -P CheckPackageSettings.cmake
#   cmake -DSCREENSHOT=...    -P CheckPackageSettings.cmake
#   cmake -DCHANGELOG=file    -P CheckPackageSettings.cmake
#   cmake -DXML_TEXT=...      -P CheckPackageSettings.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PackageSettings.cmake")
if(DEFINED APP_ID)
  jarheat_check_app_id("${APP_ID}")
elseif(DEFINED SCREENSHOT)
  jarheat_check_screenshot_url("${SCREENSHOT}")
elseif(DEFINED XML_TEXT)
  jarheat_xml_escape(escaped "${XML_TEXT}")
  message(STATUS "xml=[${escaped}]")
elseif(DEFINED CHANGELOG)
  jarheat_read_release("${CHANGELOG}")
  message(STATUS "release=${JARHEAT_DEBIAN_VERSION}|${JARHEAT_RELEASE_DATE}|${JARHEAT_RELEASE_MONTH}|${JARHEAT_RELEASE_EPOCH}")
endif()
