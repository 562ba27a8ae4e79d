# tq_compile_models(<target> <output folder> <source>...)
# Compiles each Name.qpm into <output folder>/Name.qpx. Includes are looked for beside the source, then
# in driver/models/.
function(tq_compile_models target folder)
  set(outputs)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source)
    cmake_path(GET source STEM name)
    set(output "${folder}/${name}.qpx")
    set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${name}.qpx.d")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND tessacq-modelc -I "${PROJECT_SOURCE_DIR}/driver/models" -d "${depfile}" "${source}" "${output}"
      DEPENDS tessacq-modelc "${source}"
      DEPFILE "${depfile}"
      COMMENT "Compiling model ${name}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
  set(${target}_FILES ${outputs} PARENT_SCOPE)
endfunction()
