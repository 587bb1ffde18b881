# tavrin_test_databases: the databases of one test or benchmark, on SQLite and
# on the tests' PostgreSQL server, whose temporary folder TAVRIN_POSTGRES_STATE
# names while it runs. Included by the tests and by the benchmarks, whichever
# of them are built.
if(TARGET tavrin_test_databases)
  return()
endif()
set(TAVRIN_POSTGRES_STATE "${CMAKE_BINARY_DIR}/tests/postgres-server.state" CACHE INTERNAL
  "Names the temporary folder of the tests' PostgreSQL server while it runs")
add_library(tavrin_test_databases STATIC "${CMAKE_CURRENT_LIST_DIR}/TestDatabase.cpp")
target_include_directories(tavrin_test_databases PUBLIC "${CMAKE_CURRENT_LIST_DIR}" "${PROJECT_SOURCE_DIR}/tests/support")
target_link_libraries(tavrin_test_databases PUBLIC ado sampledb PRIVATE embeddedserver tavrin_warnings)
target_compile_definitions(tavrin_test_databases PRIVATE
  TAVRIN_POSTGRES_STATE="${TAVRIN_POSTGRES_STATE}" TAVRIN_EMBEDDED_DATABASE="${TAVRIN_EMBEDDED_DATABASE}")
add_dependencies(tavrin_test_databases embedded_database)
