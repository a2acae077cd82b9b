# Benchmarks of the flake drawing core: whole flakes on images, the arm profile, and a plain fill
# of the same image as the floor.
add_executable(bench_flake ${CMAKE_CURRENT_LIST_DIR}/flake_bench.cpp)
target_link_libraries(bench_flake PRIVATE vrin_flake vrin_surfaces Qt6::Gui benchmark::benchmark)
set_target_properties(bench_flake PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
