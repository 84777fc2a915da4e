# Real readers check what the generators write: yaml-cpp for YAML, lua5.1 for Lua (shared with
# the first generator tests), g++ for the C++ constants.
find_package(yaml-cpp REQUIRED)
target_link_libraries(tovik_${area}_tests PRIVATE yaml-cpp)
target_sources(tovik_${area}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit/generate/readers.cpp)
target_include_directories(tovik_${area}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/unit)
target_compile_definitions(tovik_${area}_tests PRIVATE TOVIK_GENERATE_GOLDEN_DIR="${area_dir}/golden")
add_dependencies(tovik_${area}_tests tovik-invoke)
