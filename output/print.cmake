add_library(vrin_print STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FlakePrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/FlakePrinter.h
    ${CMAKE_CURRENT_LIST_DIR}/../platform/ConfirmDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../platform/ConfirmDialog.h)
target_include_directories(vrin_print PUBLIC ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_CURRENT_LIST_DIR}/../platform)
target_link_libraries(vrin_print PUBLIC vrin_flake vrin_surfaces vrin_errors
    Qt6::Widgets Qt6::PrintSupport)
