# The build button's handler in the real main window, offscreen, against a bare text widget.
add_executable(tiefbild-ui-bench ui_bench.cpp)
target_link_libraries(tiefbild-ui-bench PRIVATE tiefbild_ui tiefbild_platform tiefbild_document
  tiefbild_engine Qt6::Widgets)
target_include_directories(tiefbild-ui-bench PRIVATE ${PROJECT_SOURCE_DIR})
