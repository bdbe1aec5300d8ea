# hh_add_test(NAME SOURCES... LIBS ...): one GoogleTest program, discovered by CTest.
function(hh_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE HH_CONTENT_DIR="${HH_CONTENT_DIR}"
                                               HH_SOURCE_ROOT="${HH_SOURCE_ROOT}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                         PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${HH_SOURCE_ROOT}/tests/lsan.supp")
endfunction()
