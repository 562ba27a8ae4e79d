# Runs a replay with a temporary folder of its own, so that what it leaves there can be seen, and fails
# when it leaves anything. The folder goes afterwards in either case.
#
# cmake -DPROGRAM=<replay> -DFOLDER=<temporary folder> -DCORPUS=<folder> [-DSEEDS=<folder>] -P <this file>
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${FOLDER}" "${PROGRAM}" "${CORPUS}" ${SEEDS}
                RESULT_VARIABLE status)
file(GLOB left RELATIVE "${FOLDER}" "${FOLDER}/*")
file(REMOVE_RECURSE "${FOLDER}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} answered ${status}")
endif()
if(left)
  message(FATAL_ERROR "${PROGRAM} left behind in its temporary folder: ${left}")
endif()
