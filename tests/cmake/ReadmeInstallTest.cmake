# A new user reads the README from the top: the first line that speaks of
# the package is the command that builds it, indented as a command line,
# under an "Install" heading.
#   cmake -DREADME=README.md -P ReadmeInstallTest.cmake
file(STRINGS "${README}" lines ENCODING UTF-8)
set(install_heading FALSE)
foreach(line IN LISTS lines)
  string(TOLOWER "${line}" lower)
  if(lower MATCHES "^## install")
    set(install_heading TRUE)
  endif()
  if(lower MATCHES "packag|\\.deb|build-deb")
    if(NOT line STREQUAL "    ./scripts/build-deb.sh")
      message(FATAL_ERROR
        "${README}: the first line about the package must be the command "
        "'    ./scripts/build-deb.sh'; it is: ${line}")
    endif()
    if(NOT install_heading)
      message(FATAL_ERROR "${README}: the package command comes before any '## Install' heading")
    endif()
    return()
  endif()
endforeach()
message(FATAL_ERROR "${README}: no line speaks of the package")
