# The real window under Xvfb, driven by WebKitWebDriver (exit 77 skips when a tool is missing).
find_program(TOVIK_NODE node)
if(TOVIK_NODE AND TARGET tovik)
  add_test(NAME e2e_shell COMMAND ${TOVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/shell.test.mjs)
  set_tests_properties(e2e_shell PROPERTIES
    ENVIRONMENT "TOVIK_BINARY_DIR=${CMAKE_BINARY_DIR}"
    SKIP_RETURN_CODE 77
    TIMEOUT 120
    RUN_SERIAL TRUE
    LABELS e2e)
endif()

if(TOVIK_NODE AND TARGET tovik-invoke)
  add_test(NAME e2e_invoke_clipboard COMMAND ${TOVIK_NODE} ${CMAKE_CURRENT_LIST_DIR}/invoke_clipboard.test.mjs)
  set_tests_properties(e2e_invoke_clipboard PROPERTIES
    ENVIRONMENT "TOVIK_BINARY_DIR=${CMAKE_BINARY_DIR}"
    SKIP_RETURN_CODE 77
    TIMEOUT 60
    LABELS e2e)
endif()
