# Runs one scenario file through the driver in a fresh data directory.
# The scenario's own `expect` lines decide; any error line fails the test.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A scenario that needs levels of its own keeps them beside it in NAME.levels,
# so it does not change when the shipped pack does.
set(level_args)
string(REGEX REPLACE "\\.qfs$" ".levels" level_list "${SCRIPT}")
if(EXISTS ${level_list})
  set(level_args --levels ${level_list})
endif()
execute_process(
  COMMAND ${QUILLFEN} --headless --script ${SCRIPT} --data-dir ${WORK}/data ${level_args}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/out.jsonl
  ERROR_FILE ${WORK}/err.txt
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${WORK}/out.jsonl out)
  file(READ ${WORK}/err.txt err)
  string(REGEX MATCHALL "[^\n]*\"error\"[^\n]*" errors "${out}")
  string(REPLACE ";" "\n" errors "${errors}")
  message(FATAL_ERROR "scenario failed (exit ${rc})\n${errors}\n${err}")
endif()
