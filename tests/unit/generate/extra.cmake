# Real readers check what the generators write: yaml-cpp for YAML, lua5.1 for Lua, g++ for the
# C++ constants, the headless runner for whole commands; golden files live beside the tests.
find_package(yaml-cpp REQUIRED)
target_link_libraries(tovik_${area}_tests PRIVATE yaml-cpp)
target_compile_definitions(tovik_${area}_tests PRIVATE TOVIK_GENERATE_GOLDEN_DIR="${area_dir}/golden")
add_dependencies(tovik_${area}_tests tovik-invoke)
