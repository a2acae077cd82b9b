# The settings file "VrinF.ini": POSIX for the load, QSaveFile (Qt Core) for the atomic save.
add_library(vrin_settingsfile STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.h)
target_include_directories(vrin_settingsfile PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vrin_settingsfile PUBLIC vrin_flake vrin_errors PRIVATE Qt6::Core)
set_target_properties(vrin_settingsfile PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
