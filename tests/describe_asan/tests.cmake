# The translator over the rAthena corpus, built from the describe sources and lib/text alone with
# AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run. Skips (code 77) without the corpus.
file(GLOB TOVIK_DESCRIBE_ASAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/commands/describe/*.cpp)
add_executable(tovik_describe_asan ${TOVIK_DESCRIBE_ASAN_SOURCES} ${TOVIK_DESCRIBE_TABLES_SOURCE}
  ${CMAKE_CURRENT_LIST_DIR}/corpus_main.cpp ${CMAKE_SOURCE_DIR}/tests/unit/describe/corpus_scripts.cpp
  ${CMAKE_SOURCE_DIR}/src/lib/text.cpp)
target_include_directories(tovik_describe_asan PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated_src
  ${CMAKE_SOURCE_DIR}/tests/unit/describe)
target_compile_options(tovik_describe_asan PRIVATE -O1 -g -fsanitize=address,undefined -fno-omit-frame-pointer
  -fno-sanitize-recover=all)
target_link_options(tovik_describe_asan PRIVATE -fsanitize=address,undefined)
target_link_libraries(tovik_describe_asan PRIVATE PkgConfig::ICU PkgConfig::LIBYAML)
target_compile_definitions(tovik_describe_asan PRIVATE TOVIK_SHARED_DIR="${TOVIK_SHARED_DIR}")
add_test(NAME describe_asan_corpus COMMAND tovik_describe_asan)
set_tests_properties(describe_asan_corpus PROPERTIES
  SKIP_RETURN_CODE 77
  LABELS sanitize
  ENVIRONMENT "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
