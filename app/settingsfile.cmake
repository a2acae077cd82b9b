add_library(vrin_settingsfile STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.h)
target_include_directories(vrin_settingsfile PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vrin_settingsfile PUBLIC vrin_flake vrin_errors Qt6::Core)
