# Printing: the confirmation box, the printer object, and libcups to hand jobs to CUPS. Qt's own
# CUPS print engine does not report a job that CUPS refuses, so the page is rendered to a PDF with
# Qt and handed to the queue through libcups, whose answer is checked.
find_package(Cups REQUIRED)

add_library(vrin_print STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FlakePrinter.cpp ${CMAKE_CURRENT_LIST_DIR}/FlakePrinter.h
    ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/Printer.h
    ${CMAKE_CURRENT_LIST_DIR}/PrintSpooler.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintSpooler.h
    ${CMAKE_CURRENT_LIST_DIR}/../platform/ConfirmDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../platform/ConfirmDialog.h)
target_include_directories(vrin_print PUBLIC ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_CURRENT_LIST_DIR}/../platform)
target_link_libraries(vrin_print PUBLIC vrin_flake vrin_surfaces vrin_errors
    Qt6::Widgets Qt6::PrintSupport PRIVATE Cups::Cups)
set_target_properties(vrin_print PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
