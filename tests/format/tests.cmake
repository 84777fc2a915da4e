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
