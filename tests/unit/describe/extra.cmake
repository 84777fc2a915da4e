# The corpus run reads the databases with the tools' script reader.
target_link_libraries(tovik_${area}_tests PRIVATE tovik_item_scripts)
