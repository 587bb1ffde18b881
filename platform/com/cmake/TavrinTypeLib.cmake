# tavrin_add_typelib(<target> <description>)
#
# Compiles the interface description (an .idl file, syntax in
# platform/com/tools/IdlParser.h) with tavrin_midl at build time into the type
# library <stem>.tlb and the C++ header <stem>_i.h (GUIDs, the dual
# interfaces and their dispatch tables). Both go into the folder that
# ${<target>_TYPELIB_DIR} names after the call; ${<target>_TYPELIB} names the
# .tlb. The folder is added to the target's include path. The server embeds
# the library as its TYPELIB resource with the line
#     data TYPELIB 1 "<stem>.tlb"
# in its resource script, compiled by
#     tavrin_add_resources(<target> <script> INCLUDE_DIRS ${<target>_TYPELIB_DIR} DEPENDS ${<target>_TYPELIB})
# Changing the description rebuilds both and what includes the header.
function(tavrin_add_typelib target description)
  cmake_path(ABSOLUTE_PATH description BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
             OUTPUT_VARIABLE description_path)
  cmake_path(GET description_path STEM stem)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}.typelib")
  set(library "${dir}/${stem}.tlb")
  set(header "${dir}/${stem}_i.h")
  add_custom_command(
    OUTPUT "${library}" "${header}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND tavrin_midl "${description_path}" --tlb "${library}" --header "${header}"
    DEPENDS "${description_path}" tavrin_midl
    COMMENT "Compiling the type library of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PRIVATE "${dir}")
  set(${target}_TYPELIB_DIR "${dir}" PARENT_SCOPE)
  set(${target}_TYPELIB "${library}" PARENT_SCOPE)
endfunction()
