# The header-only libraries that Debian installs for the build machine
# (nlohmann-json, toml++) serve a Windows build as well, but their
# package files point at /usr/include, which must never reach a MinGW
# compile: it holds glibc's headers. Each library's folder is linked into a
# folder of the build tree instead, and that folder is the include path.

# jarheat_host_headers(TARGET FOLDER...): an imported header-only TARGET
# whose includes are /usr/include/FOLDER... seen through the build tree.
function(jarheat_host_headers target)
  if(TARGET ${target})
    return()
  endif()
  set(root "${CMAKE_BINARY_DIR}/host-headers/${target}")
  string(REPLACE ":" "_" root "${root}")
  file(MAKE_DIRECTORY "${root}")
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "/usr/include/${folder}")
      message(FATAL_ERROR "${target}: /usr/include/${folder} is missing (run scripts/install-deps.sh)")
    endif()
    if(NOT EXISTS "${root}/${folder}")
      file(CREATE_LINK "/usr/include/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${root}")
endfunction()
