# Compiles files into the program, through the one generator tools/embed_files.cpp. Each call
# gives `target` a generated source defining FUNCTION (it may be qualified: describe::tables):
#   tovik_embed(<target> <function> FILES <file>...)
#     std::span<const tovik::EmbeddedText> FUNCTION(): each file by its name up to the first dot,
#     its bytes exactly, in the order given (lib/embedded_text.hpp).
#   tovik_embed(<target> <function> BROTLI [MIME] [SCRIPT_HASHES] DIRECTORY <dir> DEPENDS <output>...)
#     const tovik::AssetTable& FUNCTION(): every file below <dir> by its path, brotli-compressed,
#     with the type its extension names and the content security policy's script hashes
#     (lib/embedded_content.hpp). DEPENDS names what writes the folder.
# OBJECTS <var> sets var to the compiled table, for a program built from sources of its own.
# The source is written at build time, again whenever a file (or what writes the folder) changes.
pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
add_executable(tovik_embed_files ${CMAKE_SOURCE_DIR}/tools/embed_files.cpp)
target_link_libraries(tovik_embed_files PRIVATE PkgConfig::BROTLIENC PkgConfig::SODIUM)

function(tovik_embed target function)
  cmake_parse_arguments(PARSE_ARGV 2 arg "BROTLI;MIME;SCRIPT_HASHES" "DIRECTORY;OBJECTS" "FILES;DEPENDS")
  string(MAKE_C_IDENTIFIER "${function}" stem)
  set(out ${CMAKE_BINARY_DIR}/generated_src/generated/${stem}.cpp)
  set(options)
  foreach(option BROTLI MIME SCRIPT_HASHES)
    if(arg_${option})
      string(TOLOWER "--${option}" flag)
      string(REPLACE "_" "-" flag "${flag}")
      list(APPEND options ${flag})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND tovik_embed_files ${out} ${function} ${options} ${arg_FILES} ${arg_DIRECTORY}
    DEPENDS tovik_embed_files ${arg_FILES} ${arg_DEPENDS}
    COMMENT "Embedding ${function}"
    VERBATIM)
  # An object library of its own: programs of other folders can take the objects too.
  set(library tovik_embedded_${stem})
  add_library(${library} OBJECT ${out})
  target_include_directories(${library} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
  if(arg_OBJECTS)
    set(${arg_OBJECTS} $<TARGET_OBJECTS:${library}> PARENT_SCOPE)
  endif()
endfunction()
