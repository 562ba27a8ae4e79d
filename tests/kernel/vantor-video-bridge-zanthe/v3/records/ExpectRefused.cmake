# cmake -DCOMPILER=<c++> -DPROJECT=<source folder> -DSOURCE=<records> -DRECORD=<text> -DMESSAGE=<text>
#       -P ExpectRefused.cmake
#
# Reads the records' names from SOURCE as the build does, compiles SOURCE with them, and fails unless the
# compiler refuses it with both texts in its message.
include("${PROJECT}/kernel/vantor-video-bridge-zanthe/v3/V3Records.cmake")
tq_v3_core_names("${SOURCE}" names)
string(JOIN "," listed ${names})
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only "-I${PROJECT}/protocol/include" "-I${PROJECT}/kernel"
          "-DTQ_V3_CORES=\"${listed}\"" "${SOURCE}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, with the cores ${listed}")
endif()
foreach(text IN ITEMS "${RECORD}" "${MESSAGE}")
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The compiler's message lacks ${text}:\n${output}")
  endif()
endforeach()
