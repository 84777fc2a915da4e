# The output engine's runs are checked by the generators' readers and the headless runner.
include(${CMAKE_CURRENT_SOURCE_DIR}/support/generator_runs.cmake)
