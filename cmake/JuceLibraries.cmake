# Every JUCE module is compiled once, into one of two static libraries: vaxo_juce_core for the
# modules a command-line tool needs, vaxo_juce_gui for the GUI modules on top of it. Everything
# else links these instead of the module targets, which would compile the modules again.

set(VAXO_JUCE_CORE_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices)
set(VAXO_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_formats juce_audio_processors
                          juce_audio_utils)

set(VAXO_JUCE_DEFINITIONS
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_APPLICATION_NAME_STRING="vaxo"
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# Adds the sources, include folders, definitions and system libraries of each module, without
# the modules it depends on.
function(vaxo_add_juce_modules target)
    foreach(module IN LISTS ARGN)
        get_target_property(sources juce::${module} INTERFACE_SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.(c|cpp)$")
        target_sources(${target} PRIVATE ${sources})
        target_include_directories(${target} SYSTEM PUBLIC
                                   $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PUBLIC
                                   $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)

        get_target_property(links juce::${module} INTERFACE_LINK_LIBRARIES)
        if(links)
            foreach(link IN LISTS links)
                if(link MATCHES "^juce::juce_" OR link MATCHES "^juce_")
                    continue()
                endif()
                target_link_libraries(${target} PUBLIC ${link})
            endforeach()
        endif()
    endforeach()
endfunction()

add_library(vaxo_juce_core STATIC)
vaxo_add_juce_modules(vaxo_juce_core ${VAXO_JUCE_CORE_MODULES})
target_include_directories(vaxo_juce_core SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_definitions(vaxo_juce_core PUBLIC ${VAXO_JUCE_DEFINITIONS} $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1>)
target_link_libraries(vaxo_juce_core PUBLIC ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} $<$<PLATFORM_ID:Linux>:rt>
                                     PRIVATE juce::juce_recommended_config_flags)
set_target_properties(vaxo_juce_core PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(vaxo_juce_gui STATIC)
vaxo_add_juce_modules(vaxo_juce_gui ${VAXO_JUCE_GUI_MODULES})
target_link_libraries(vaxo_juce_gui PUBLIC vaxo_juce_core PRIVATE juce::juce_recommended_config_flags)
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/WindowsJuceLibraries.cmake")
else()
    target_link_libraries(vaxo_juce_gui PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
set_target_properties(vaxo_juce_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)
