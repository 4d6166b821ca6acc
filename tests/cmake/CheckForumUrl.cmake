# Runs the forum address check on URL and prints the host it found.
#   cmake -DURL=... -P CheckForumUrl.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ForumUrl.cmake")
jarheat_check_forum_url("${URL}")
message(STATUS "host=${JARHEAT_FORUM_HOST}")
