# The test program of the Windows build: the tests that open no window (model, SysEx encoder and
# MIDI seam, messages from the unit, preset files, command-line tool) and those of the program's
# Windows-only handling of close requests, from the same sources as on Linux, run under Wine by
# tests/windows_test.sh. GoogleTest comes from the prefix scripts/windows-deps.sh fills.
#
# AtomicFileTests is not among them: it makes FIFOs, symbolic links, read-only modes and file size
# limits with POSIX calls that Windows does not have.

find_package(GTest REQUIRED)

set(vaxo_windows_test_files ModelTests ConflictsTests DiffTests DeviceTests ConfigurationDecoderTests UnitMessagesTests
                            PresetFileTests
                            CliTests CliExplainTests MessageWindowCloseRequestsTests)
set(vaxo_windows_test_sources)
foreach(name IN LISTS vaxo_windows_test_files)
    if(EXISTS "${PROJECT_SOURCE_DIR}/tests/${name}.cpp")
        list(APPEND vaxo_windows_test_sources "${PROJECT_SOURCE_DIR}/tests/${name}.cpp")
    endif()
endforeach()

add_executable(vaxo_core_tests "${PROJECT_SOURCE_DIR}/tests/support/WindowsTestMain.cpp"
                               "${PROJECT_SOURCE_DIR}/tests/support/TestHelpers.cpp"
                               "${PROJECT_SOURCE_DIR}/tests/support/RecordingMidiOutputs.cpp"
                               "${PROJECT_SOURCE_DIR}/tests/support/ScriptedMidiInputs.cpp" ${vaxo_windows_test_sources})
target_include_directories(vaxo_core_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_link_libraries(vaxo_core_tests PRIVATE vaxo_gui vaxo_cli GTest::gtest GTest::gmock vaxo_warnings)
target_compile_definitions(vaxo_core_tests PRIVATE
    VAXO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VAXO_BINARY_DIR="${PROJECT_BINARY_DIR}")
set_target_properties(vaxo_core_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/tests")
# The command-line tests run the built vaxo-cli.exe.
add_dependencies(vaxo_core_tests vaxo-cli)
