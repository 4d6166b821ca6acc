# One interface target that carries the project's warning flags; every
# target of the project links it privately.
add_library(jarheat_warnings INTERFACE)
target_compile_options(jarheat_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
if(JARHEAT_WERROR)
  target_compile_options(jarheat_warnings INTERFACE -Werror)
endif()
