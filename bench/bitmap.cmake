# Save Bitmap at 1600 x 1200 (draw, encode, write) against writing the same number of bytes.
add_executable(bench_bitmap ${CMAKE_CURRENT_LIST_DIR}/bitmap_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchTimes.h)
target_link_libraries(bench_bitmap PRIVATE vrin_bitmap Qt6::Gui benchmark::benchmark)
set_target_properties(bench_bitmap PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
