# The main window TForm1 with its controls, and the program vrin built from main.cpp alone.
set(_vrin_app ${CMAKE_CURRENT_LIST_DIR})
set(_vrin_platform ${CMAKE_CURRENT_LIST_DIR}/../platform)

# The window-side platform pieces: the spin entry, the radio group, the panel, the error display.
add_library(vrin_widgets STATIC
    ${_vrin_platform}/SpinEntry.cpp ${_vrin_platform}/SpinEntry.h
    ${_vrin_platform}/RadioGroup.cpp ${_vrin_platform}/RadioGroup.h
    ${_vrin_platform}/BevelPanel.cpp ${_vrin_platform}/BevelPanel.h
    ${_vrin_platform}/ErrorDisplay.cpp ${_vrin_platform}/ErrorDisplay.h)
target_include_directories(vrin_widgets PUBLIC ${_vrin_platform})
target_link_libraries(vrin_widgets PUBLIC vrin_flake vrin_errors Qt6::Widgets)
set_target_properties(vrin_widgets PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The icon, drawn by the renderer.
add_library(vrin_icon STATIC ${_vrin_app}/FlakeIcon.cpp ${_vrin_app}/FlakeIcon.h)
target_include_directories(vrin_icon PUBLIC ${_vrin_app})
target_link_libraries(vrin_icon PUBLIC vrin_flake vrin_surfaces Qt6::Gui)
set_target_properties(vrin_icon PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

add_library(vrin_window STATIC ${_vrin_app}/Unit1.cpp ${_vrin_app}/Unit1.h)
target_include_directories(vrin_window PUBLIC ${_vrin_app})
target_link_libraries(vrin_window PUBLIC vrin_widgets vrin_flake vrin_surfaces vrin_settingsfile
    vrin_bitmap vrin_print vrin_errors Qt6::Widgets)
set_target_properties(vrin_window PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

add_executable(vrin ${_vrin_app}/main.cpp)
target_link_libraries(vrin PRIVATE vrin_window vrin_icon)
target_compile_definitions(vrin PRIVATE VRIN_VERSION="${PROJECT_VERSION}")
set_target_properties(vrin PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    VERSION ${PROJECT_VERSION})

# The icon as a PNG for the desktop menus, made at build time by the renderer itself.
add_executable(vrin_make_icon_png ${_vrin_app}/MakeIconPng.cpp)
target_link_libraries(vrin_make_icon_png PRIVATE vrin_icon)
set_target_properties(vrin_make_icon_png PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
set(_vrin_icon_png ${CMAKE_CURRENT_BINARY_DIR}/vrin.png)
add_custom_command(OUTPUT ${_vrin_icon_png}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:vrin_make_icon_png> ${_vrin_icon_png}
    DEPENDS vrin_make_icon_png
    COMMENT "Drawing the program's icon")
add_custom_target(vrin_icon_png ALL DEPENDS ${_vrin_icon_png})

include(GNUInstallDirs)
install(TARGETS vrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# What the desktop entry runs: Vrin in the user's pictures folder.
install(PROGRAMS ${_vrin_app}/vrin-launch.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vrin-launch)
install(FILES ${_vrin_app}/vrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_vrin_icon_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
