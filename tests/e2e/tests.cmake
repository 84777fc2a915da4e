# The real window under Xvfb, driven by WebKitWebDriver (exit 77 skips when a tool is missing).
# Every *.test.mjs here is one ctest case, found by folder.
find_program(TOVIK_NODE node)
file(GLOB TOVIK_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(test_file ${TOVIK_E2E_TESTS})
  get_filename_component(test_name ${test_file} NAME_WE)
  string(REPLACE "-" "_" test_name ${test_name})
  if(test_name STREQUAL "invoke_clipboard")
    set(needs tovik-invoke)
  else()
    set(needs tovik)
  endif()
  if(TOVIK_NODE AND TARGET ${needs})
    # The front-end modules a test imports read the build's command list as the unit tests do.
    add_test(NAME e2e_${test_name}
      COMMAND ${TOVIK_NODE} --import ${CMAKE_CURRENT_LIST_DIR}/../frontend/support/register.mjs ${test_file})
    # Skia paints on the processor: under Xvfb its GPU worker runs on Mesa's software GL, which
    # has crashed the page's process in the middle of a test.
    set_tests_properties(e2e_${test_name} PROPERTIES
      ENVIRONMENT "TOVIK_BINARY_DIR=${CMAKE_BINARY_DIR};TOVIK_GENERATED_DIR=${TOVIK_GENERATED_FRONTEND};WEBKIT_SKIA_ENABLE_CPU_RENDERING=1"
      SKIP_RETURN_CODE 77
      TIMEOUT 300
      # One real window at a time: the windows' frame timers starve each other on a loaded machine.
      RESOURCE_LOCK tovik_real_window
      LABELS e2e)
  endif()
endforeach()
