# A new user reads the README from the top: nothing speaks of the package
# before the "## Install" heading, and the first command under it (in a
# fenced block) is the one that builds the package.
#   cmake -DREADME=README.md -P ReadmeInstallTest.cmake
file(STRINGS "${README}" lines ENCODING UTF-8)
set(install_heading FALSE)
set(fenced FALSE)
foreach(line IN LISTS lines)
  string(TOLOWER "${line}" lower)
  if(lower MATCHES "^## install")
    set(install_heading TRUE)
  elseif(NOT install_heading AND lower MATCHES "packag|\\.deb|build-deb")
    message(FATAL_ERROR "${README}: the package is spoken of before any '## Install' heading: ${line}")
  elseif(install_heading AND line MATCHES "^```")
    set(fenced TRUE)
  elseif(fenced)
    if(NOT line STREQUAL "./scripts/build-deb.sh")
      message(FATAL_ERROR
        "${README}: the first command under '## Install' must be "
        "'./scripts/build-deb.sh'; it is: ${line}")
    endif()
    return()
  endif()
endforeach()
message(FATAL_ERROR "${README}: no '## Install' heading with a fenced command under it")
