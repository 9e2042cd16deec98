# Runs one scenario file through the driver in a fresh data directory.
# The scenario's own `expect` lines decide; any error line fails the test.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
execute_process(
  COMMAND ${QUILLFEN} --headless --script ${SCRIPT} --data-dir ${WORK}/data
  WORKING_DIRECTORY ${script_dir}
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
