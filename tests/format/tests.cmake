# Every C++ file of the project as .clang-format lays it out.
find_program(TOVIK_CLANG_FORMAT clang-format)
if(TOVIK_CLANG_FORMAT)
  add_test(NAME clang_format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format)
endif()
# Every JS and CSS file as biome.json lays it out and lints it (`npx biome check --write` fixes the layout).
if(EXISTS ${CMAKE_SOURCE_DIR}/node_modules/.bin/biome)
  add_test(NAME biome_check COMMAND ${CMAKE_SOURCE_DIR}/node_modules/.bin/biome ci --max-diagnostics=20
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()
# Every C++ file under src clean by .clang-tidy's checks (scripts/check-tidy names each finding).
find_program(TOVIK_CLANG_TIDY clang-tidy)
if(TOVIK_CLANG_TIDY)
  add_test(NAME clang_tidy_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-tidy ${CMAKE_BINARY_DIR})
  set_tests_properties(clang_tidy_check PROPERTIES TIMEOUT 2400)
endif()
