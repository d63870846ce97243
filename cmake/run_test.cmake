# Runs one test command and passes it only when the command ended with 0 AND its output shows that tests
# ran. A loader that never started the program (Wine's can end with 0 and print nothing) thus fails.
#   cmake -DVERDICT=<kind> -DLOG=<file> -P run_test.cmake <command> [<arg>...]
# Kinds:
#   gtest     GoogleTest's summary "[  PASSED  ] N test(s)." with N > 0
#   unittest  Python unittest's "Ran N test(s)" with N > 0, then "OK"
#   wine_reg  Wine's reg.exe saying that the operation completed
# The output goes through LOG, not a pipe: a Wine background process that the command happens to start
# inherits its handles and would keep a pipe open long after the command has ended.

# The command follows the script's path: cmake's own arguments come first.
set(command)
set(first -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(first EQUAL -1 AND CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR first "${i} + 2")
  elseif(NOT first EQUAL -1 AND i GREATER_EQUAL first)
    list(APPEND command "${CMAKE_ARGV${i}}")
  endif()
endforeach()
if(NOT command OR NOT DEFINED VERDICT OR NOT DEFINED LOG)
  message(FATAL_ERROR "usage: cmake -DVERDICT=<kind> -DLOG=<file> -P run_test.cmake <command> [<arg>...]")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_FILE "${LOG}" ERROR_FILE "${LOG}"
  INPUT_FILE /dev/null)
file(READ "${LOG}" output)
message("${output}")

list(JOIN command " " shown_command)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "run_test: failed (exit code: ${result}): ${shown_command}")
endif()

if(VERDICT STREQUAL "gtest")
  string(REGEX MATCH "\n\\[  PASSED  \\] ([0-9]+) tests?\\." summary "\n${output}")
  set(count "${CMAKE_MATCH_1}")
  set(shown "GoogleTest's summary of tests that passed")
elseif(VERDICT STREQUAL "unittest")
  string(REGEX MATCH "\nRan ([0-9]+) tests? in [^\n]*\n+OK" summary "\n${output}")
  set(count "${CMAKE_MATCH_1}")
  set(shown "unittest's summary \"Ran N tests\" and \"OK\"")
elseif(VERDICT STREQUAL "wine_reg")
  string(REGEX MATCH "operation completed successfully" summary "${output}")
  set(count 1)
  set(shown "reg.exe's report that it completed")
else()
  message(FATAL_ERROR "run_test: unknown VERDICT '${VERDICT}'")
endif()
if(NOT summary OR count EQUAL 0)
  message(FATAL_ERROR "run_test: the program did not run: it ended with 0 but showed no ${shown}: "
    "${shown_command}")
endif()
