# Front-end logic under Node's test runner: every *.test.mjs below tests/frontend is found by folder.
find_program(TOVIK_NODE node)
if(TOVIK_NODE)
  add_test(NAME frontend_logic COMMAND ${TOVIK_NODE} --import ${CMAKE_CURRENT_LIST_DIR}/support/register.mjs --test ${CMAKE_CURRENT_LIST_DIR}/)
  # The command functions are built from the command list the build writes (tovik_command_list).
  set_tests_properties(frontend_logic PROPERTIES LABELS frontend
    ENVIRONMENT TOVIK_GENERATED_DIR=${TOVIK_GENERATED_FRONTEND})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/preview/tests.cmake)
