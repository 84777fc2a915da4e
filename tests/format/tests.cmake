# Every C++ file of the project as .clang-format lays it out.
find_program(TOVIK_CLANG_FORMAT clang-format)
if(TOVIK_CLANG_FORMAT)
  add_test(NAME clang_format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format)
endif()
