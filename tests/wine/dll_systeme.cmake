# Fails when EXECUTABLE needs a DLL that Windows does not ship itself, such as
# the C++ runtime of the compiler: the program must run as one file.
#   cmake -DOBJDUMP=... -DEXECUTABLE=... -P dll_systeme.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${OBJDUMP}" -p "${EXECUTABLE}" OUTPUT_VARIABLE entetes
  RESULT_VARIABLE resultat)
if(NOT resultat EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" noms "${entetes}")
if(NOT noms)
  message(FATAL_ERROR "no imported DLL found in ${EXECUTABLE}")
endif()
set(systeme kernel32.dll msvcrt.dll user32.dll advapi32.dll ntdll.dll shell32.dll)
foreach(nom IN LISTS noms)
  string(REPLACE "DLL Name: " "" dll "${nom}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST systeme)
    message(FATAL_ERROR "${EXECUTABLE} needs ${dll}, which Windows does not ship")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
