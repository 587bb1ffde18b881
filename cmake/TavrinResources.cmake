# tavrin_add_resources(<target> <script> [INCLUDE_DIRS <folder>...] [DEPENDS <file-or-target>...])
#
# Compiles the module's resource script with tavrin_rc at build time and links
# the blob into the target's ELF file (section .note.tavrin.rsrc), where the
# reader of win32/Resources.h finds it. One script per module; the target must
# be an executable or a shared or module library, and the call must be made in
# the folder that defines it. Files the script names are
# looked for beside the script, then in INCLUDE_DIRS (for files that other
# build steps produce: list their producers in DEPENDS). Changing the script
# or any file it names rebuilds the blob and relinks the target.
function(tavrin_add_resources target script)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "tavrin_add_resources: ${target} is a ${type}; resources belong to an executable or a shared or module library")
  endif()
  get_target_property(existing ${target} TAVRIN_RESOURCE_SCRIPT)
  if(existing)
    message(FATAL_ERROR "tavrin_add_resources: ${target} already has the resource script ${existing}")
  endif()

  cmake_path(ABSOLUTE_PATH script BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE script_path)
  set_property(TARGET ${target} PROPERTY TAVRIN_RESOURCE_SCRIPT "${script_path}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.resources")
  set(blob "${dir}/resources.bin")
  set(stub "${dir}/resources.cpp")
  set(include_args)
  foreach(include_dir IN LISTS ARG_INCLUDE_DIRS)
    cmake_path(ABSOLUTE_PATH include_dir BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND include_args -I "${include_dir}")
  endforeach()

  add_custom_command(
    OUTPUT "${blob}" "${stub}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND tavrin_rc "${script_path}" -o "${blob}" --stub "${stub}" --depfile "${dir}/resources.d" ${include_args}
    DEPENDS "${script_path}" tavrin_rc ${ARG_DEPENDS}
    DEPFILE "${dir}/resources.d"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)

  # The stub places the blob with .incbin: its object depends on the blob.
  set_source_files_properties("${stub}" PROPERTIES OBJECT_DEPENDS "${blob}")
  target_sources(${target} PRIVATE "${stub}" "${blob}")
endfunction()
