# The per-class managed runs fail loudly: the listing script stops on every host output it cannot turn
# into whole test names, and a generated test list whose class list is missing adds a failing test.
#   cmake -DLISTING=... -DINCLUDE_FILE=... -DCLASS_LIST=... -DCTEST=... -DWORK=... -P ClassListingChecks.cmake
# A shell script stands in for the test host: "/bin/sh SCRIPT --list-classes".
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

function(expect_listing what host_script expected_result expected_text)
  file(WRITE ${WORK}/host.sh "${host_script}")
  file(REMOVE ${WORK}/classes.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -DHOST=/bin/sh -DASSEMBLY=${WORK}/host.sh -DOUTPUT=${WORK}/classes.txt
                          -P ${LISTING}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  # CMake wraps long message lines: the text is compared with its white space made single spaces.
  string(REGEX REPLACE "[ \n]+" " " said "${errors}")
  set(written "")
  if(EXISTS ${WORK}/classes.txt)
    file(READ ${WORK}/classes.txt written)
  endif()
  if(expected_result STREQUAL "writes")
    set(passed FALSE)
    if(result EQUAL 0 AND written STREQUAL expected_text)
      set(passed TRUE)
    endif()
  else()
    set(passed FALSE)
    if(NOT result EQUAL 0 AND said MATCHES "${expected_text}" AND written STREQUAL "")
      set(passed TRUE)
    endif()
  endif()
  if(NOT passed)
    message(SEND_ERROR "${what}: exit ${result}, wrote '${written}', said:\n${output}${errors}")
    math(EXPR count "${failures} + 1")
    set(failures ${count} PARENT_SCOPE)
  endif()
endfunction()

set(start "echo '-- test classes --'\n")
set(end "echo '-- end of test classes --'\n")
expect_listing("the classes between the markers, lines of the start-up around them"
               "echo 'a start-up line'\n${start}printf 'First.Tests\\nOuter+Inner\\n'\n${end}echo 'a line at exit'\n"
               writes "First.Tests\nOuter+Inner\n")
expect_listing("a generic test class"
               "${start}printf 'First.Tests\\nGeneric`1\\n'\n${end}"
               fails "the test class 'Generic`1' of [^ ]*host.sh cannot run alone: a class name may hold only letters")
expect_listing("a class name with a space"
               "${start}echo 'Odd Name'\n${end}"
               fails "the test class 'Odd Name' of")
expect_listing("a failed listing"
               "echo 'TavikTests.TestRunner.ListClasses threw System.TypeLoadException: Could not load Base' >&2\nexit 1\n"
               fails "could not list the classes of [^ ]*host.sh \\(exit 1\\): TavikTests.TestRunner.ListClasses threw System.TypeLoadException: Could not load Base")
expect_listing("no class list"
               "echo 'First.Tests'\n"
               fails "the test host printed no class list for [^ ]*host.sh; it printed: First.Tests")
expect_listing("an empty class list"
               "${start}echo\n${end}"
               fails "host.sh lists no test class")

# A generated test list whose class list is missing: one failing test says what to build.
file(READ ${INCLUDE_FILE} tests)
string(REPLACE "${CLASS_LIST}" "${WORK}/missing_classes.txt" tests "${tests}")
file(WRITE ${WORK}/ctest/tests.cmake "${tests}")
file(WRITE ${WORK}/ctest/CTestTestfile.cmake "include(\"${WORK}/ctest/tests.cmake\")\n")
execute_process(COMMAND ${CTEST} --output-on-failure WORKING_DIRECTORY ${WORK}/ctest
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result EQUAL 0 OR NOT output MATCHES "class_list_missing"
   OR NOT output MATCHES "missing_classes.txt is missing: the classes of managed_[a-z_]+\\.dll do not run alone until the target managed_[a-z_]+_classes is built")
  message(SEND_ERROR "a missing class list: exit ${result}, said:\n${output}${errors}")
  math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} listing checks failed")
endif()
