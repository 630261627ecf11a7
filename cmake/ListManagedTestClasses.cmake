# Writes the test classes of a managed test assembly, one a line, as the test host lists them.
#   cmake -DHOST=... -DASSEMBLY=... -DOUTPUT=... -P ListManagedTestClasses.cmake
execute_process(COMMAND ${HOST} ${ASSEMBLY} --list-classes
                OUTPUT_VARIABLE listed RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the test host could not list the classes of ${ASSEMBLY}: ${errors}")
endif()
# The host's start-up may print lines of its own: keep what reads as a class name.
string(REPLACE "\n" ";" lines "${listed}")
set(classes "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Za-z_][A-Za-z0-9_.+]*$")
    string(APPEND classes "${line}\n")
  endif()
endforeach()
if(classes STREQUAL "")
  message(FATAL_ERROR "${ASSEMBLY} lists no test class")
endif()
file(WRITE ${OUTPUT} "${classes}")
