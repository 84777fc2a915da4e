# Embeds the describe name tables (TSV, shared with the front end) in the core, by file name.
file(GLOB TOVIK_DESCRIBE_TABLE_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.tsv)
list(SORT TOVIK_DESCRIBE_TABLE_FILES)
tovik_embed_texts(TOVIK_DESCRIBE_TABLES_SOURCE describe::embedded_tables ${TOVIK_DESCRIBE_TABLE_FILES})
target_sources(tovik_core PRIVATE ${TOVIK_DESCRIBE_TABLES_SOURCE})
