# The configure-time check of the forum address: accepted addresses give
# their host, every other address stops the configuration.
set(accepted
  "https://forum.example.org/index.php?topic=0|forum.example.org"
  "https://forum.example.org/index.php?topic=12345.0|forum.example.org"
  "https://www.example.ru/forum/index.php?topic=77|www.example.ru"
  "https://example.org:8443/board/index.php?topic=a-b_c|example.org")
set(refused
  "http://forum.example.org/index.php?topic=1"
  "https://forum.example.org/index.php"
  "https://forum.example.org/index.php?topic="
  "https://forum.example.org/index.php?board=1"
  "https://forum.example.org/index.php?topic=1&board=2"
  "https://forum.example.org/index.php?topic=1<semicolon>board=2"  # a list cannot hold ";"
  "https://forum.example.org/index.php?topic=1#reply"
  "https://forum.example.org/main.php?topic=1"
  "https://forum.example.org/index.php?topic=1 2"
  "https://user@forum.example.org/index.php?topic=1"
  "https:///index.php?topic=1"
  "https://-bad-.example.org/index.php?topic=1"
  "javascript:alert(1)//index.php?topic=1"
  "")

set(failures 0)
foreach(entry IN LISTS accepted)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 url)
  list(GET parts 1 host)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DURL=${url}" -P "${CMAKE_CURRENT_LIST_DIR}/CheckForumUrl.cmake"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT out MATCHES "host=${host}\n")
    message(SEND_ERROR "refused or wrong host for ${url}: ${out}${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
foreach(url IN LISTS refused)
  string(REPLACE "<semicolon>" ";" url "${url}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DURL=${url}" -P "${CMAKE_CURRENT_LIST_DIR}/CheckForumUrl.cmake"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(code EQUAL 0 OR NOT err MATCHES "JARHEAT_FORUM_URL must be")
    message(SEND_ERROR "accepted ${url}: ${out}${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} forum address cases failed")
endif()
