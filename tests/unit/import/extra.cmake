find_package(yaml-cpp REQUIRED)
target_link_libraries(tovik_${area}_tests PRIVATE yaml-cpp)
add_dependencies(tovik_${area}_tests tovik-invoke)
