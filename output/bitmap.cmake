# The BMP writer over raster pixels: plain C++, no Qt.
add_library(vrin_bmp STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BmpWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/BmpWriter.h)
target_include_directories(vrin_bmp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vrin_bmp PUBLIC vrin_raster vrin_flake vrin_errors)
set_target_properties(vrin_bmp PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# Save Bitmap: the file names, the depth that follows the display, the command.
add_library(vrin_bitmap STATIC
    ${CMAKE_CURRENT_LIST_DIR}/BitmapNames.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapNames.h
    ${CMAKE_CURRENT_LIST_DIR}/BitmapFile.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapFile.h
    ${CMAKE_CURRENT_LIST_DIR}/BitmapDepth.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapDepth.h
    ${CMAKE_CURRENT_LIST_DIR}/BitmapExport.cpp ${CMAKE_CURRENT_LIST_DIR}/BitmapExport.h)
target_include_directories(vrin_bitmap PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vrin_bitmap PUBLIC vrin_bmp vrin_flake vrin_surfaces vrin_errors Qt6::Gui)
set_target_properties(vrin_bitmap PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
