# Generated YAML is checked with a real YAML reader; golden files live beside the tests.
find_package(yaml-cpp REQUIRED)
target_link_libraries(tovik_${area}_tests PRIVATE yaml-cpp)
target_compile_definitions(tovik_${area}_tests PRIVATE TOVIK_GENERATE_GOLDEN_DIR="${area_dir}/golden")
