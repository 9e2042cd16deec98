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
# Driver options of its own (`--ads house`) stand in NAME.args.
set(extra_args)
string(REGEX REPLACE "\\.qfs$" ".args" arg_file "${SCRIPT}")
if(EXISTS ${arg_file})
  file(READ ${arg_file} extra_args)
  string(STRIP "${extra_args}" extra_args)
  separate_arguments(extra_args UNIX_COMMAND "${extra_args}")
endif()
execute_process(
  COMMAND ${QUILLFEN} --headless --script ${SCRIPT} --data-dir ${WORK}/data ${level_args} ${extra_args}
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
