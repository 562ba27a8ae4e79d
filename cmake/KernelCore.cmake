# Builds kernel cores. The same sources are compiled in up to three forms:
#   sim     position-independent and, in a sanitizer build, instrumented: for the simulated machine
#   kernel  with the kernel's code model: for cores/<name>.o
#   i386    the same for a 32-bit kernel
# A form is compiled only when a core asks for it.

# Builds every core that ships, in both of its forms.
add_custom_target(cores ALL)

# tq_add_core_library(<name> SOURCES <file>...)
#
# Sources that several cores share. They include one another from kernel/, as "framework/Locks.h".
function(tq_add_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  foreach(form sim kernel i386)
    add_library(${name}_${form} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
    set_target_properties(${name}_${form} PROPERTIES ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    _tq_compile_as_core(${name}_${form} ${form})
  endforeach()
endfunction()

# tq_add_core(<driver name> SOURCES <file>... [LIBRARIES <core library>...] [DEFINITIONS <name=value>...]
#             [I386] [TEST])
#
# Makes the target core_<name>: lib/tessacq/cores/<name>.so, which the simulated machine loads, and,
# except in a sanitizer or coverage build, cores/<name>.o with its undefined symbols checked. The framework is
# always linked, after LIBRARIES.
#   I386  the object is for a 32-bit kernel; the simulated form stays native
#   DEFINITIONS  compile definitions of the core's own sources, in both forms
#   TEST  the core is neither built by default nor installed
function(tq_add_core name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "I386;TEST" "" "SOURCES;LIBRARIES;DEFINITIONS")
  list(APPEND arg_LIBRARIES framework)
  _tq_add_simulated_core()
  if(NOT TESSACQ_SANITIZE AND NOT TESSACQ_COVERAGE)
    _tq_add_core_object()
  endif()
  if(NOT arg_TEST)
    add_dependencies(cores core_${name})
  endif()
endfunction()

function(_tq_compile_as_core target form)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/kernel")
  target_link_libraries(${target} PRIVATE kernel_headers protocol)
  target_compile_options(${target} PRIVATE -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti
    -fno-threadsafe-statics -fno-sized-deallocation -fno-strict-aliasing -fno-sanitize=vptr)
  if(form STREQUAL "sim")
    return()
  endif()

  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF EXPORT_COMPILE_COMMANDS OFF)
  target_compile_options(${target} PRIVATE -fno-pic -fno-pie -fno-stack-protector -mgeneral-regs-only
    -fno-asynchronous-unwind-tables)
  if(form STREQUAL "i386")
    target_compile_options(${target} PRIVATE -m32)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    target_compile_options(${target} PRIVATE -mcmodel=kernel -mno-red-zone)
  endif()
endfunction()

# The two helpers below read the arguments of tq_add_core.

function(_tq_add_simulated_core)
  set(exports "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CoreExports.map")
  list(TRANSFORM arg_LIBRARIES APPEND _sim OUTPUT_VARIABLE libraries)
  add_library(core_${name} MODULE ${arg_SOURCES})
  _tq_compile_as_core(core_${name} sim)
  target_compile_definitions(core_${name} PRIVATE ${arg_DEFINITIONS})
  target_link_libraries(core_${name} PRIVATE ${libraries} sim)
  target_link_options(core_${name} PRIVATE "LINKER:--version-script=${exports}" "LINKER:-u,tq_init_module")
  set_target_properties(core_${name} PROPERTIES OUTPUT_NAME ${name} PREFIX "" LINK_DEPENDS "${exports}"
    LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/lib/tessacq/cores")
  if(NOT arg_TEST)
    tq_set_runpath(core_${name} cores private)
    install(TARGETS core_${name} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/tessacq/cores")
  endif()
endfunction()

function(_tq_add_core_object)
  set(form kernel)
  set(emulation)
  if(arg_I386)
    set(form i386)
    set(emulation -m elf_i386)
  endif()
  set(object "${PROJECT_BINARY_DIR}/cores/${name}.o")
  if(arg_TEST)
    set(object "${CMAKE_CURRENT_BINARY_DIR}/${name}.o")
  else()
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/cores")
    install(FILES "${object}" DESTINATION "${CMAKE_INSTALL_LIBDIR}/tessacq/cores")
  endif()

  set(own core_${name}_${form})
  add_library(${own} OBJECT EXCLUDE_FROM_ALL ${arg_SOURCES})
  _tq_compile_as_core(${own} ${form})
  target_compile_definitions(${own} PRIVATE ${arg_DEFINITIONS})
  set(libraries ${arg_LIBRARIES} register_access)
  list(TRANSFORM libraries APPEND _${form})
  list(TRANSFORM libraries REPLACE ".+" "$<TARGET_FILE:\\0>" OUTPUT_VARIABLE archives)

  set(check "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCoreSymbols.cmake")
  add_custom_command(OUTPUT "${object}"
    COMMAND "${CMAKE_LINKER}" ${emulation} -r --force-group-allocation -u tq_init_module -o "${object}"
            $<TARGET_OBJECTS:${own}> --start-group ${archives} --end-group
    COMMAND "${CMAKE_COMMAND}" "-DNM=${CMAKE_NM}" "-DOBJDUMP=${CMAKE_OBJDUMP}" "-DOBJECT=${object}" -P "${check}"
    DEPENDS ${own} $<TARGET_OBJECTS:${own}> ${libraries} "${check}"
    COMMENT "Linking kernel object ${name}.o" COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(core_${name}_object DEPENDS "${object}")
  add_dependencies(core_${name} core_${name}_object)
endfunction()
