# The real main window offscreen: the build button, files at the window's limits, a large
# settings file, and the editing commands, each against a bare text widget where it compares.
add_executable(tiefbild-ui-bench ui_bench.cpp ui_bench_ops.cpp ui_bench.h)
target_link_libraries(tiefbild-ui-bench PRIVATE tiefbild_ui tiefbild_platform tiefbild_document
  tiefbild_engine Qt6::Widgets Qt6::Test)
target_include_directories(tiefbild-ui-bench PRIVATE ${PROJECT_SOURCE_DIR})
