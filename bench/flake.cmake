# Whole flakes on images against the stroke floor and a plain fill of the image, at the bitmap
# sizes and two larger ones.
add_executable(bench_flake ${CMAKE_CURRENT_LIST_DIR}/flake_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchTimes.h)
target_link_libraries(bench_flake PRIVATE vrin_flake vrin_surfaces vrin_raster Qt6::Gui
    benchmark::benchmark)
set_target_properties(bench_flake PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
