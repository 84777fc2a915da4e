# The back end's lines of item scripts, read by the preview's cross-check (tests/frontend/preview).
add_executable(tovik_describe_lines ${CMAKE_CURRENT_LIST_DIR}/describe_lines.cpp)
target_link_libraries(tovik_describe_lines PRIVATE tovik_core)
if(TEST frontend_logic)
  set_property(TEST frontend_logic APPEND PROPERTY ENVIRONMENT
    "TOVIK_DESCRIBE_LINES=$<TARGET_FILE:tovik_describe_lines>" "TOVIK_SHARED_DIR=${TOVIK_SHARED_DIR}")
endif()
