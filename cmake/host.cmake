# Native build: the platform-free code, its tests under ASan and UBSan, the
# decoder fuzzer (clang only) and the benchmarks.
set(QY_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

add_library(qy_portable STATIC ${QY_PORTABLE_SOURCES})
target_include_directories(qy_portable PUBLIC ${CMAKE_SOURCE_DIR}/organiser)
target_compile_options(qy_portable PRIVATE ${QY_WARNINGS} ${QY_SANITIZE})
target_link_options(qy_portable PUBLIC ${QY_SANITIZE})

add_subdirectory(qybook)

find_package(GTest REQUIRED)

# One test program for each file in tests/host.
file(GLOB QY_HOST_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*_test.cpp)
foreach(source ${QY_HOST_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_executable(host_${name} ${source})
  target_compile_options(host_${name} PRIVATE ${QY_WARNINGS} ${QY_SANITIZE})
  target_link_libraries(host_${name} PRIVATE qy_portable GTest::gtest_main)
  target_compile_definitions(host_${name} PRIVATE QY_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(name MATCHES "^qybook")
    # qybook's tests run the program too.
    target_link_libraries(host_${name} PRIVATE qybook_core)
    target_compile_definitions(host_${name} PRIVATE QYBOOK_EXE="$<TARGET_FILE:qybook>")
    add_dependencies(host_${name} qybook)
  endif()
  add_test(NAME host.${name} COMMAND host_${name})
endforeach()

# The golden books are the bytes their script works out from the format.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME host.fixtures
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/fixtures/make-fixtures.py --check)
# The test scripts' own tests, one program each.
file(GLOB QY_SCRIPT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*_test.py)
foreach(source ${QY_SCRIPT_TESTS})
  get_filename_component(name ${source} NAME_WE)
  add_test(NAME scripts.${name} COMMAND ${Python3_EXECUTABLE} ${source})
endforeach()

foreach(extra fuzz bench)
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${extra}/CMakeLists.txt)
    add_subdirectory(tests/${extra})
  endif()
endforeach()
