# Runs COMMAND with the list ARGS and passes when it exits non-zero with EXPECT in its error
# output. Used by the tests of hm_maze_gen's failures: ctest alone can check either the exit
# code or the output, not both.
execute_process(COMMAND ${COMMAND} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0)
  message(FATAL_ERROR "exited 0, expected a failure\nstdout: ${out}\nstderr: ${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "exit code ${code}, but stderr lacks \"${EXPECT}\"\nstderr: ${err}")
endif()
message(STATUS "exit code ${code}: ${err}")
