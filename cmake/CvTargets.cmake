# Small helpers that keep the per-folder CMakeLists short.
#
# One static library per source folder: every .cpp of the folder belongs to it, so adding a
# class to a folder needs no build edit.
#   cv_add_library(<target> [DEPS <targets...>])
function(cv_add_library target)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        target_include_directories(${target} PUBLIC ${CV_INCLUDE_ROOTS})
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        target_include_directories(${target} INTERFACE ${CV_INCLUDE_ROOTS})
    endif()
endfunction()

# One test program per test folder, made of every *Test.cpp in it; each test case is a CTest
# test. Window and GL tests find the display the test command provides; a folder whose tests
# open windows says USES_DISPLAY, so those tests take turns on the one X server instead of
# switching it to full screen under each other's feet.
#   cv_add_test_folder(<target> [USES_DISPLAY] [DEPS <targets...>])
function(cv_add_test_folder target)
    cmake_parse_arguments(ARG "USES_DISPLAY" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE
        CV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        CV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    set(properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
    if(ARG_USES_DISPLAY)
        list(APPEND properties RESOURCE_LOCK display)
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# One benchmark program per file in bench/, part of the target "benchmarks".
#   cv_add_benchmark(<name> [DEPS <targets...>])
function(cv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    add_dependencies(benchmarks bench_${name})
endfunction()
