add_library(vrin_bitmap STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BitmapExport.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapExport.h)
target_include_directories(vrin_bitmap PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vrin_bitmap PUBLIC vrin_flake vrin_surfaces vrin_errors Qt6::Gui)
