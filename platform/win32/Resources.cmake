# The resource mechanism of every module: the resource compiler, a host
# program built first and run by tavrin_add_resources (cmake/TavrinResources.cmake),
# and win32res, the reader that finds a module's resources, names module files
# and reads the version information of files on disk. POSIX only.
set(resources_dir "${CMAKE_CURRENT_LIST_DIR}")

add_library(win32rc_core STATIC
  ${resources_dir}/tools/ResourceScript.cpp
  ${resources_dir}/tools/ResourceEncoders.cpp
  ${resources_dir}/tools/ResourceBlob.cpp
)
target_include_directories(win32rc_core PUBLIC ${resources_dir}/tools ${resources_dir}/src ${resources_dir}/include)
target_link_libraries(win32rc_core PUBLIC vclsys PRIVATE tavrin_warnings)

add_executable(tavrin_rc ${resources_dir}/tools/ResourceCompilerMain.cpp)
target_link_libraries(tavrin_rc PRIVATE win32rc_core tavrin_warnings)

# Shared, so that the process has one last error per thread however many of
# its modules use the platform.
add_library(win32res SHARED
  ${resources_dir}/src/WinError.cpp
  ${resources_dir}/src/ResourceDirectory.cpp
  ${resources_dir}/src/ResourceElfFile.cpp
  ${resources_dir}/src/ModuleMap.cpp
  ${resources_dir}/src/ModuleApi.cpp
  ${resources_dir}/src/ResourceApi.cpp
  ${resources_dir}/src/ResourceTemplates.cpp
  ${resources_dir}/src/ResourceVersion.cpp
)
target_include_directories(win32res PUBLIC ${resources_dir}/include PRIVATE ${resources_dir}/src)
target_link_libraries(win32res PUBLIC vclsys PRIVATE ${CMAKE_DL_LIBS} tavrin_warnings)
