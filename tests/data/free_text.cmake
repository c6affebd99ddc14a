# The shipped VELM.rtf opens with the free-text key into exactly its RTF source.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${VELM_KB_TOOL} open-freetext ${SEALED} ${WORK_DIR}/opened.rtf
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "open-freetext failed (${rc}): ${err}")
endif()
file(READ ${SEALED} head LIMIT 8 HEX)
if(NOT head STREQUAL "5b56454c4d40215d") # "[VELM@!]"
  message(FATAL_ERROR "VELM.rtf does not begin with the envelope header")
endif()
file(SHA256 ${WORK_DIR}/opened.rtf opened)
file(SHA256 ${SOURCE} source)
if(NOT opened STREQUAL source)
  message(FATAL_ERROR "the deciphered VELM.rtf differs from its source")
endif()
