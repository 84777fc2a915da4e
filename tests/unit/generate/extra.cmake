# Real readers check what the generators write: yaml-cpp for YAML, lua5.1 for Lua, g++ for the
# C++ constants, the headless runner for whole commands; golden files live beside the tests.
include(${CMAKE_CURRENT_SOURCE_DIR}/support/generator_runs.cmake)
