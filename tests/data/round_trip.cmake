# build -> export -> build must give the same file, byte for byte.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed (${rc}):\n${out}${err}")
  endif()
endfunction()

run(${VELM_KB_TOOL} build ${SOURCES} ${WORK_DIR}/first.txt)
run(${VELM_KB_TOOL} export ${WORK_DIR}/first.txt ${WORK_DIR}/exported)
run(${VELM_KB_TOOL} build ${WORK_DIR}/exported ${WORK_DIR}/second.txt)

file(SHA256 ${WORK_DIR}/first.txt first)
file(SHA256 ${WORK_DIR}/second.txt second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "build -> export -> build changed the database file")
endif()
