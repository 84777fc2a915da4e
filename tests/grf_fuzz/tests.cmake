# A libFuzzer run over the archive reader, built with clang from the reader's own sources
# and run briefly as a test. Skipped when clang is not installed.
find_program(TOVIK_CLANGXX clang++)
if(TOVIK_CLANGXX)
  set(grf_fuzz_dir ${CMAKE_BINARY_DIR}/grf_fuzz)
  set(grf_fuzz_sources
    ${CMAKE_CURRENT_LIST_DIR}/grf_reader_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/grf_reader.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/byte_source.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/byte_buffer.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/inflate.cpp
    ${CMAKE_SOURCE_DIR}/src/lib/euc_kr.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/grf_names.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/grf/grf_writer.cpp
    ${CMAKE_SOURCE_DIR}/src/commands/sprites/sprite_pairs.cpp
    ${CMAKE_SOURCE_DIR}/src/lib/file_io.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/posix/files.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/posix/memory.cpp
    ${CMAKE_SOURCE_DIR}/src/lib/text.cpp)
  pkg_get_variable(TOVIK_ICU_LIBDIR icu-uc libdir)
  add_custom_command(OUTPUT ${grf_fuzz_dir}/grf_reader_fuzz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${grf_fuzz_dir}
    COMMAND ${TOVIK_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated_src
            ${grf_fuzz_sources} -o ${grf_fuzz_dir}/grf_reader_fuzz
            -ldeflate -lz -licuuc -lsodium
    DEPENDS ${grf_fuzz_sources} ${CMAKE_SOURCE_DIR}/src/lib/euc_kr_index.inc
    COMMENT "Building the GRF reader fuzz target with clang")
  add_custom_target(tovik_grf_fuzz ALL DEPENDS ${grf_fuzz_dir}/grf_reader_fuzz)
  # New inputs go to a scratch folder; the corpus archives, when present, are read-only seeds.
  add_test(NAME grf_reader_fuzz
    COMMAND sh -c "rm -rf work && mkdir work && exec ./grf_reader_fuzz -runs=20000 -max_total_time=10 -max_len=4096 -rss_limit_mb=1024 -seed=1 work $(ls -d ${TOVIK_SHARED_DIR}/corpus/grf 2>/dev/null)"
    WORKING_DIRECTORY ${grf_fuzz_dir})
  set_tests_properties(grf_reader_fuzz PROPERTIES LABELS fuzz TIMEOUT 120)
endif()
