# cmake -DOBJDUMP=... -DPROGRAMS="a.exe;b.exe" -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)
# Fails unless every DLL the PROGRAMS import is one of Windows' own: what
# is shipped must run on a bare Windows, with nothing installed beside it.
set(windows_dlls
  advapi32 authz comctl32 comdlg32 crypt32 d3d9 d3d11 d3d12 dwmapi dwrite dxgi
  gdi32 imm32 kernel32 msvcrt netapi32 normaliz ole32 oleaut32 setupapi shcore
  shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32)
set(failed FALSE)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND "${OBJDUMP}" -p "${program}"
    OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${program} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
  if(NOT lines)
    message(FATAL_ERROR "${program}: objdump lists no imported DLL")
  endif()
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(TOLOWER "${dll}" dll)
    list(APPEND names "${dll}")
    string(REGEX REPLACE "\\.dll$" "" base "${dll}")
    # api-ms-win-*: the API sets Windows itself resolves.
    if(NOT base IN_LIST windows_dlls AND NOT base MATCHES "^api-ms-win-")
      message(SEND_ERROR "${program} imports ${dll}, which is not one of Windows' own DLLs")
      set(failed TRUE)
    endif()
  endforeach()
  list(JOIN names " " names)
  message(STATUS "${program}: ${names}")
endforeach()
if(failed)
  message(FATAL_ERROR "a shipped program needs a DLL Windows does not have")
endif()
