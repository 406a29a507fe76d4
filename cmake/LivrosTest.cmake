# livros_test(NAME SOURCES ... [LIBS ...] [MAIN plain|qt|windows])
#
# A test program of one layer, run by ctest. MAIN says what main() it gets: plain GoogleTest
# (the default), the desktop's application on the offscreen platform (qt), or that and the
# module's pictures and translations registered as at load (windows).
function(livros_test name)
    cmake_parse_arguments(T "" "MAIN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_MAIN STREQUAL "windows")
        set(main livros_window_test_main)
    elseif(T_MAIN STREQUAL "qt")
        set(main livros_qt_test_main)
    else()
        set(main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} livros_testing ${main})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
