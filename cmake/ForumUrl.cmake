# The forum link must be an https address of the form
#   https://HOST[:PORT]/[PATH/]index.php?topic=VALUE
# with exactly one query key, "topic". Refuse anything else at configure time
# so that a wrong setting never reaches a user's browser.
function(jarheat_check_forum_url url)
  set(host_re "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*")
  set(path_re "(/[A-Za-z0-9._~%!$&'()*+,;=:@-]+)*")
  set(value_re "[A-Za-z0-9._~%!$'()*+,;:@/-]+")
  if(NOT url MATCHES "^https://(${host_re})(:[0-9]+)?${path_re}/index\\.php\\?topic=${value_re}$")
    message(FATAL_ERROR
      "JARHEAT_FORUM_URL must be https://HOST/.../index.php?topic=VALUE "
      "with exactly one query key 'topic'; got '${url}'")
  endif()
  set(JARHEAT_FORUM_HOST "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
