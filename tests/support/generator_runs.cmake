# The readers that check what a run writes (yaml-cpp for YAML, lua5.1 for Lua, the headless runner
# for whole commands), for the test programs of the generators and of the output engine.
find_package(yaml-cpp REQUIRED)
target_sources(tovik_${area}_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/readers.cpp)
target_link_libraries(tovik_${area}_tests PRIVATE yaml-cpp)
# Golden files of whole generator outputs live beside the generators' tests.
target_compile_definitions(tovik_${area}_tests PRIVATE
  TOVIK_GENERATE_GOLDEN_DIR="${CMAKE_SOURCE_DIR}/tests/unit/generate/golden")
add_dependencies(tovik_${area}_tests tovik-invoke)
