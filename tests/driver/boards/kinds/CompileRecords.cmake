# cmake -DCOMPILER=<c++> -DPROJECT=<source folder> -DSOURCE=<records> [-DBOARDS=<text> -DMESSAGE=<text>]
#       -P CompileRecords.cmake
#
# Compiles SOURCE against the library's headers. Without MESSAGE it must compile; with it, the compiler
# must refuse it with both BOARDS and MESSAGE in its message.
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only "-I${PROJECT}/protocol/include" "-I${PROJECT}/driver"
          "-I${PROJECT}/driver/include" "${SOURCE}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT DEFINED MESSAGE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} did not compile:\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled")
endif()
foreach(text IN ITEMS "${BOARDS}" "${MESSAGE}")
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The compiler's message lacks ${text}:\n${output}")
  endif()
endforeach()
