# Runs one clinical case through `velm-kb diagnose` and checks that the expected
# syndrome comes first in the final diagnosis. WORK/result.txt keeps the rank of the
# expected syndrome (0 when it is not named) and the number of questions put, for the
# summary over all cases (summary.cmake).
#
#   cmake -DVELM_KB=... -DEXPERT=... -DCASE=... -DWORK=... -P run_case.cmake
#
# A case file has one item a line: "expect: NAME", "select: FINDING" (2 to 4),
# optionally "percent: P" and "value: V", and "reply: TEXT" for each input box in order
# (the text after "reply: " exactly as typed). Lines starting with "#" are comments.

foreach(var VELM_KB EXPERT CASE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_case.cmake needs -D${var}=...")
  endif()
endforeach()

file(STRINGS "${CASE}" lines ENCODING UTF-8)
set(expected "")
set(arguments "")
set(replies "")
set(replyCount 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^expect: (.*)$")
    set(expected "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^select: (.*)$")
    list(APPEND arguments --select "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^percent: (.*)$")
    list(APPEND arguments --percent "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^value: (.*)$")
    list(APPEND arguments --value "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^reply: (.*)$")
    string(APPEND replies "${CMAKE_MATCH_1}\n")
    math(EXPR replyCount "${replyCount} + 1")
  elseif(line MATCHES "^reply:$")
    string(APPEND replies "\n")
    math(EXPR replyCount "${replyCount} + 1")
  elseif(NOT line MATCHES "^#" AND NOT line STREQUAL "")
    message(FATAL_ERROR "${CASE}: cannot read the line '${line}'")
  endif()
endforeach()
if(expected STREQUAL "")
  message(FATAL_ERROR "${CASE}: no 'expect:' line")
endif()

file(MAKE_DIRECTORY "${WORK}")
file(REMOVE "${WORK}/result.txt")
file(WRITE "${WORK}/replies.txt" "${replies}")
execute_process(
  COMMAND "${VELM_KB}" diagnose --kb "${EXPERT}" ${arguments} --replies "${WORK}/replies.txt"
  OUTPUT_VARIABLE transcript
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
file(WRITE "${WORK}/transcript.jsonl" "${transcript}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CASE}: velm-kb diagnose exited with ${status}: ${errors}")
endif()

string(STRIP "${transcript}" transcript)
string(FIND "${transcript}" "\n" lastBreak REVERSE)
math(EXPR lastStart "${lastBreak} + 1")
string(SUBSTRING "${transcript}" ${lastStart} -1 last)
string(JSON event GET "${last}" event)
string(JSON reason GET "${last}" reason)
if(NOT event STREQUAL "end" OR NOT reason STREQUAL "diagnosis")
  message(FATAL_ERROR "${CASE}: the run ended with ${event}/${reason}, not a diagnosis "
                      "(transcript in ${WORK})")
endif()
string(JSON count LENGTH "${last}" candidates)
# Every input box is one question (profile and criteria questions included).
string(REGEX MATCHALL "\"event\":\"input\"" inputs "${transcript}")
list(LENGTH inputs questions)
set(rank 0)
if(count GREATER 0)
  math(EXPR lastIndex "${count} - 1")
  foreach(i RANGE ${lastIndex})
    string(JSON name GET "${last}" candidates ${i} name)
    string(JSON candidatePercent GET "${last}" candidates ${i} percent)
    if(name STREQUAL expected AND candidatePercent GREATER 0)
      math(EXPR rank "${i} + 1")
      break()
    endif()
  endforeach()
endif()
file(WRITE "${WORK}/result.txt" "${rank} ${questions}\n")
# A case answers exactly the boxes its run puts: a reply left over, or a box met with no
# reply (read as Esc), means the case no longer replays the patient it was written for
# (write it again with tests/cases/run_cases.py --regenerate).
if(NOT questions EQUAL replyCount)
  message(FATAL_ERROR "${CASE}: the run put ${questions} boxes for ${replyCount} replies")
endif()

if(count EQUAL 0)
  message(FATAL_ERROR "${CASE}: no syndrome left; expected ${expected} first")
endif()
string(JSON first GET "${last}" candidates 0 name)
string(JSON percent GET "${last}" candidates 0 percent)
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "${CASE}: ${first} comes first (${percent} %); expected ${expected} "
                      "(rank ${rank}, transcript in ${WORK})")
endif()
if(percent LESS_EQUAL 0)
  message(FATAL_ERROR "${CASE}: ${first} comes first but is not named in the diagnosis")
endif()
message(STATUS "${expected}: first at ${percent} % after ${questions} questions")
