# Writes the bash completion of a program from its --help, so that a new
# option is completed as soon as the program lists it.
#
#   cmake -DPROGRAM=path/to/program -DNAME=command -DOUTPUT=file -P MakeCompletion.cmake
#   cmake -DHELP_FILE=help.txt      -DNAME=command -DOUTPUT=file -P MakeCompletion.cmake
#
# Options are read from the sections whose heading ends in "options:"
# ("Options:", "Log options:"), one per line that starts with a space and a
# dash: the names ("-h,--help", "--temp TEXT", "--temp=TEXT"), then the
# value they take. The value's name says how to complete it:
#   none                   a flag: nothing to complete after it
#   [NAME]                 an optional value: the options again
#   ...FILE... or ...PATH  file names
#   ...DIR...              folder names
#   {A,B} or A|B           one of the words listed
#   JAR                    the names of the jars the program lists when it is
#                          asked "--list-jars --json" (with the --jars FILE
#                          of the command line), asked as the value is typed
#   anything else          a value of the user's own: nothing offered
cmake_minimum_required(VERSION 3.25)

foreach(required NAME OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakeCompletion.cmake: ${required} is not set")
  endif()
endforeach()

if(DEFINED PROGRAM)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 NO_COLOR=1 "${PROGRAM}" --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
  endif()
elseif(DEFINED HELP_FILE)
  file(READ "${HELP_FILE}" help)
else()
  message(FATAL_ERROR "MakeCompletion.cmake: set PROGRAM or HELP_FILE")
endif()

set(name_re "--?[A-Za-z0-9][-A-Za-z0-9]*")
set(all "")
set(file_options "")
set(dir_options "")
set(free_options "")
set(jar_options "")
set(choice_cases "")
set(in_options FALSE)
if(NOT help MATCHES "\n$")
  string(APPEND help "\n")
endif()
# Line by line, without CMake lists: help texts hold ";" and brackets.
while(NOT help STREQUAL "")
  string(FIND "${help}" "\n" end)
  string(SUBSTRING "${help}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${help}" ${end} -1 help)

  if(line MATCHES "^[^ \t].*:$")
    string(TOLOWER "${line}" heading)
    if(heading MATCHES "options:$")
      set(in_options TRUE)
    else()
      set(in_options FALSE)
    endif()
    continue()
  endif()
  if(NOT in_options OR NOT line MATCHES "^[ \t]+-")
    continue()
  endif()

  # The term: up to the first run of two spaces, where the description
  # starts, and before any "Excludes:"-like note that follows the names.
  string(REGEX REPLACE "^[ \t]+" "" term "${line}")
  string(REGEX REPLACE "(  |\t).*$" "" term "${term}")
  string(REGEX REPLACE " [A-Za-z]+:( .*)?$" "" term "${term}")

  set(names "")
  set(value "")
  while(term MATCHES "^(${name_re})(=([^ ,]*))?(, ?| |$)(.*)$")
    list(APPEND names "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_3 STREQUAL "")
      set(value "${CMAKE_MATCH_3}")
    endif()
    set(term "${CMAKE_MATCH_5}")
  endwhile()
  if(names STREQUAL "")
    continue()
  endif()
  if(value STREQUAL "" AND term MATCHES "^([^ ]+)")
    set(value "${CMAKE_MATCH_1}")
  endif()

  list(APPEND all ${names})
  list(JOIN names "|" pattern)
  if(value STREQUAL "" OR value MATCHES "^\\[")
    # A flag, or a value that may be left out: the options come next.
  elseif(value MATCHES "FILE|PATH")
    list(APPEND file_options ${names})
  elseif(value MATCHES "DIR")
    list(APPEND dir_options ${names})
  elseif(value STREQUAL "JAR")
    list(APPEND jar_options ${names})
  elseif(value MATCHES "{([A-Za-z0-9_.,+-]+)}$")
    string(REPLACE "," " " words "${CMAKE_MATCH_1}")
    string(APPEND choice_cases "        ${pattern})\n            words='${words}' ;;\n")
  elseif(value MATCHES "^[A-Za-z0-9_.+-]+(\\|[A-Za-z0-9_.+-]+)+$")
    string(REPLACE "|" " " words "${value}")
    string(APPEND choice_cases "        ${pattern})\n            words='${words}' ;;\n")
  else()
    list(APPEND free_options ${names})
  endif()
endwhile()

if(all STREQUAL "")
  message(FATAL_ERROR "MakeCompletion.cmake: the help text lists no options")
endif()
list(REMOVE_DUPLICATES all)
list(JOIN all " " all_words)
string(MAKE_C_IDENTIFIER "_${NAME}" function)

# One arm of the case below per kind of value that occurs.
set(arms "")
if(NOT file_options STREQUAL "")
  list(JOIN file_options "|" pattern)
  string(APPEND arms "        ${pattern})
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- \"\$cur\")
            [[ -z \$prefix ]] || COMPREPLY=(\"\${COMPREPLY[@]/#/\$prefix}\")
            return ;;
")
endif()
if(NOT dir_options STREQUAL "")
  list(JOIN dir_options "|" pattern)
  string(APPEND arms "        ${pattern})
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- \"\$cur\")
            [[ -z \$prefix ]] || COMPREPLY=(\"\${COMPREPLY[@]/#/\$prefix}\")
            return ;;
")
endif()
if(NOT jar_options STREQUAL "")
  list(JOIN jar_options "|" pattern)
  # The program as typed, asked for its jars in JSON (one line; a name is
  # the text of a "name" key, with \" and \\ its only escapes). bash quotes
  # the spaces of a name when it inserts it, as for a file name.
  set(arm [=[
        @PATTERN@)
            local program=${COMP_WORDS[0]} i word json name
            local -a own=()
            for (( i = 1; i < COMP_CWORD; i++ )); do
                word=${COMP_WORDS[i]}
                if [[ $word == --jars ]]; then
                    word=${COMP_WORDS[i+1]}
                    [[ $word == = ]] && word=${COMP_WORDS[i+2]}
                elif [[ $word == --jars=* ]]; then
                    word=${word#--jars=}
                else
                    continue
                fi
                word=${word#[\"\']}
                word=${word%[\"\']}
                own=(--jars "${word/#\~/$HOME}")
            done
            json=$("${program/#\~/$HOME}" "${own[@]}" --list-jars --json 2>/dev/null) || return
            cur=${cur#[\"\']}
            cur=${cur//\\/}
            local re='"name":"(([^"\\]|\\.)*)"'
            while [[ $json =~ $re ]]; do
                json=${json#*"${BASH_REMATCH[0]}"}
                name=${BASH_REMATCH[1]//\\\"/\"}
                name=${name//\\\\/\\}
                [[ $name == "$cur"* ]] && COMPREPLY+=("$prefix$name")
            done
            compopt -o filenames 2>/dev/null
            return ;;
]=])
  string(REPLACE "@PATTERN@" "${pattern}" arm "${arm}")
  string(APPEND arms "${arm}")
endif()
if(NOT free_options STREQUAL "")
  list(JOIN free_options "|" pattern)
  string(APPEND arms "        ${pattern})
            return ;;
")
endif()
string(APPEND arms "${choice_cases}")

file(WRITE "${OUTPUT}" "# bash completion for ${NAME}                          -*- shell-script -*-
# Made from \"${NAME} --help\" when the program is built; edit the help text,
# not this file.

${function}()
{
    local cur=\${COMP_WORDS[COMP_CWORD]} prev='' option words='' prefix=''
    COMPREPLY=()
    if (( COMP_CWORD > 0 )); then
        prev=\${COMP_WORDS[COMP_CWORD-1]}
    fi
    # The option whose value is being typed. Bash splits \"--option=value\"
    # at the \"=\" into three words, unless \"=\" was taken out of
    # COMP_WORDBREAKS; then it is one, and each answer must bring the
    # \"--option=\" back, as bash replaces the whole word with it.
    if [[ \$cur == = ]]; then
        option=\$prev
        cur=''
    elif [[ \$prev == = ]] && (( COMP_CWORD > 1 )); then
        option=\${COMP_WORDS[COMP_CWORD-2]}
    elif [[ \$cur == -*=* ]]; then
        option=\${cur%%=*}
        cur=\${cur#*=}
        prefix=\$option=
    else
        option=\$prev
    fi

    case \$option in
${arms}    esac
    if [[ -n \$words ]]; then
        mapfile -t COMPREPLY < <(compgen -W \"\$words\" -- \"\$cur\")
        [[ -z \$prefix ]] || COMPREPLY=(\"\${COMPREPLY[@]/#/\$prefix}\")
        return
    fi
    # A flag's \"=value\" has nothing to complete.
    if [[ \$option != \"\$prev\" ]]; then
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W '${all_words}' -- \"\$cur\")
} &&
    complete -F ${function} ${NAME}
")
