# tavrin_compile_property_list(<description> <output>)
#
# Writes the binary plug-in property list that a readable description declares
# (syntax: include/imaging/PropertyListDescription.h) to <output> at build
# time, with the tool tavrin_pipl. A module's resource script embeds the result
# with `data PIPL 16000 "<file name>"`: pass the output's folder to
# tavrin_add_resources as INCLUDE_DIRS and the output itself as DEPENDS.
function(tavrin_compile_property_list description output)
  cmake_path(ABSOLUTE_PATH description BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH output BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
  cmake_path(GET output PARENT_PATH output_dir)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND tavrin_pipl "${description}" -o "${output}"
    DEPENDS "${description}" tavrin_pipl
    COMMENT "Compiling the property list ${description}"
    VERBATIM)
endfunction()
