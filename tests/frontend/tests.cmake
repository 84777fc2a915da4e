# Front-end logic, under Node's test runner.
find_program(TOVIK_NODE node)
if(TOVIK_NODE)
  add_test(NAME frontend_logic COMMAND ${TOVIK_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/shell_pages.test.mjs)
  set_tests_properties(frontend_logic PROPERTIES LABELS frontend)
endif()
