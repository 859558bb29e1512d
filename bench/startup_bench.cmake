# Start-up to the first frame, the program's window against a bare Qt window.
add_executable(tiefbild-startup-probe startup_probe.cpp)
target_link_libraries(tiefbild-startup-probe PRIVATE tiefbild_ui tiefbild_platform
  tiefbild_document Qt6::Widgets)
target_include_directories(tiefbild-startup-probe PRIVATE ${PROJECT_SOURCE_DIR})
add_executable(tiefbild-startup-bench startup_bench.cpp)
target_include_directories(tiefbild-startup-bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(tiefbild-startup-bench PRIVATE
  TIEFBILD_STARTUP_PROBE="$<TARGET_FILE:tiefbild-startup-probe>")
add_dependencies(tiefbild-startup-bench tiefbild-startup-probe)
