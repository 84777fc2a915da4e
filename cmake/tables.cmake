# Turns tables that the front end reads too into named C++ constants, written at configure time;
# editing a table re-runs the configure step.
include_guard(GLOBAL)

# The rows of data/<table> (beside the calling list file) without its heading in _rows, the header
# to write in _header and the start of its text (down to the opening of `namespace`) in _text.
macro(_tovik_generate_table table header namespace)
  set(_table ${CMAKE_CURRENT_LIST_DIR}/${table})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})
  set(_header ${CMAKE_BINARY_DIR}/generated_src/${header})
  file(STRINGS ${_table} _rows)
  list(POP_FRONT _rows)
  file(RELATIVE_PATH _source ${CMAKE_SOURCE_DIR} ${_table})
  set(_text "// Generated from ${_source} by embed.cmake; do not edit.\n")
  string(APPEND _text "#pragma once\n\n#include <string_view>\n\nnamespace ${namespace} {\n")
endmacro()
