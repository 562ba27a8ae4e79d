# Fails, and removes OBJECT, when it needs anything that the module glue does not give it.
# Usage: cmake -DNM=... -DOBJDUMP=... -DOBJECT=... -P CheckCoreSymbols.cmake

execute_process(COMMAND "${NM}" --undefined-only --format=just-symbols "${OBJECT}"
                OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" problems "${undefined}")
list(FILTER problems EXCLUDE REGEX
     "^(Os[A-Z].*|tq_(un)?register_(driver|device)|tq_create_proc_read_entry|tq_remove_proc_entry|mem(cpy|move|set|cmp))$")

execute_process(COMMAND "${OBJDUMP}" --section-headers "${OBJECT}"
                OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
if(sections MATCHES "\\.(init_array|ctors)")
  list(APPEND problems "global constructors")
endif()

if(problems)
  file(REMOVE "${OBJECT}")
  list(JOIN problems ", " problems)
  message(FATAL_ERROR "${OBJECT} needs what the kernel does not have: ${problems}")
endif()
