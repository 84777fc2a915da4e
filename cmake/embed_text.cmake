# Compiles a text file into a target as `std::string_view tovik::generated::NAME()`, so a
# file shipped among the resources and its built-in copy come from one source.
function(tovik_embed_text target input name)
  set(out ${CMAKE_BINARY_DIR}/generated_src/generated/${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DNAME=${name} -DOUTPUT=${out}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    COMMENT "Embedding ${input}")
  target_sources(${target} PRIVATE ${out})
endfunction()
