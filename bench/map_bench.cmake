# tiefbild-map on large pictures and words, and the words back through tiefbild-build --reveal.
add_executable(tiefbild-map-bench map_bench.cpp)
target_link_libraries(tiefbild-map-bench PRIVATE Qt6::Gui)
target_include_directories(tiefbild-map-bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(tiefbild-map-bench PRIVATE
  TIEFBILD_MAP_EXE="$<TARGET_FILE:tiefbild-map>"
  TIEFBILD_BUILD_EXE="$<TARGET_FILE:tiefbild-build>")
add_dependencies(tiefbild-map-bench tiefbild-map tiefbild-build)
