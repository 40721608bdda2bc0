# The 32-bit Windows programs, their resources and the tests that run under Wine.
set(QY_LINK_STATIC -static -static-libgcc -static-libstdc++)
# Every program may use the whole 4 GB a 32-bit process gets on 64-bit
# Windows (and under 64-bit Wine), not only the lower 2 GB: a book of three
# million notes takes about 300 MB as a file and more as records.
add_link_options(-Wl,--large-address-aware)
set(QY_SYSTEM_LIBS comctl32 comdlg32 gdi32 user32 advapi32 shell32 kernel32)
add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0600 NOMINMAX)

# Everything of the organiser but its entry point, so that the in-process
# tests can create the real main window.
file(GLOB QY_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/organiser/*/*.cpp)
list(REMOVE_ITEM QY_CORE_SOURCES ${CMAKE_SOURCE_DIR}/organiser/shell/winmain.cpp)
add_library(qy_core STATIC ${QY_CORE_SOURCES})
target_include_directories(qy_core PUBLIC ${CMAKE_SOURCE_DIR}/organiser)
target_compile_options(qy_core PRIVATE ${QY_WARNINGS})
target_link_libraries(qy_core PUBLIC ${QY_SYSTEM_LIBS})

file(GLOB QY_RESOURCE_DEPENDS CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/organiser/resources/*
     ${CMAKE_SOURCE_DIR}/organiser/resources/art/*)
add_library(qy_resources OBJECT ${CMAKE_SOURCE_DIR}/organiser/resources/quillory.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/organiser/resources/quillory.rc
                            PROPERTIES OBJECT_DEPENDS "${QY_RESOURCE_DEPENDS}")
target_include_directories(qy_resources PRIVATE ${CMAKE_SOURCE_DIR}/organiser/resources)

add_executable(quillory WIN32 ${CMAKE_SOURCE_DIR}/organiser/shell/winmain.cpp
                              $<TARGET_OBJECTS:qy_resources>)
target_compile_options(quillory PRIVATE ${QY_WARNINGS})
target_link_libraries(quillory PRIVATE qy_core)
target_link_options(quillory PRIVATE ${QY_LINK_STATIC})
set_target_properties(quillory PROPERTIES OUTPUT_NAME quillory RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

if(EXISTS ${CMAKE_SOURCE_DIR}/guide/CMakeLists.txt)
  add_subdirectory(guide)
endif()
add_subdirectory(qybook)

# The zip a Windows user unzips and double-clicks: the organiser, the guide,
# the command-line qybook and a short README.txt, flat.
set(QY_DIST_ZIP ${CMAKE_BINARY_DIR}/Quillory-1.0-win32.zip)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QY_DIST_ZIP}
  COMMAND zip -j -X ${QY_DIST_ZIP} $<TARGET_FILE:quillory> $<TARGET_FILE:qy_help>
          $<TARGET_FILE:qybook> ${CMAKE_SOURCE_DIR}/dist/README.txt
  DEPENDS quillory qy_help qybook ${CMAKE_SOURCE_DIR}/dist/README.txt
  COMMENT "Packing ${QY_DIST_ZIP}")

# --- tests under Wine ----------------------------------------------------------
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB QY_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(qy_testsupport STATIC ${QY_SUPPORT_SOURCES})
target_include_directories(qy_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_options(qy_testsupport PRIVATE ${QY_WARNINGS})
target_link_libraries(qy_testsupport PUBLIC qy_core gtest)
target_compile_definitions(qy_testsupport PUBLIC
  QY_ORGANISER_EXE="$<TARGET_FILE:quillory>" QY_QYBOOK_EXE="$<TARGET_FILE:qybook>"
  QY_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")

# Each test file is a program of its own, in a folder of its own, so that the
# files beside the program (the start-up list) belong to one test program.
# scripts/wine-test.sh runs each in a Wine prefix of its own (its own server,
# registry and display), so the programs run side by side.
function(qy_wine_tests kind)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${kind}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(target ${kind}_${name})
    add_executable(${target} ${source} $<TARGET_OBJECTS:qy_resources>)
    target_compile_options(${target} PRIVATE ${QY_WARNINGS})
    target_link_libraries(${target} PRIVATE qy_testsupport gtest_main)
    target_link_options(${target} PRIVATE ${QY_LINK_STATIC})
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${kind}/${name})
    if(name MATCHES "^qybook")
      add_dependencies(${target} qybook)
    endif()
    if(kind STREQUAL "e2e")
      add_dependencies(${target} quillory)
      if(TARGET qy_help)
        add_dependencies(${target} qy_help)
      endif()
    endif()
    add_test(NAME ${kind}.${name}
             COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh ${kind}.${name}
                     $<TARGET_FILE:${target}>)
    set_tests_properties(${kind}.${name} PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()
qy_wine_tests(ui)
qy_wine_tests(e2e)
# Wine takes the ANSI code page from the locale: these programs run with the
# double-byte code page 932.
set_tests_properties(ui.codepage932_test e2e.qybook932_test
                     PROPERTIES ENVIRONMENT QY_WINE_LOCALE=ja_JP.UTF-8)

# Benchmarks that run under Wine: each tests/bench/<name>.winbench.cpp is a
# program of its own with the organiser's code and the test library, built
# with everything else and run by its scripts/bench-*.sh. They are no tests.
file(GLOB QY_WINE_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*.winbench.cpp)
foreach(source ${QY_WINE_BENCHES})
  get_filename_component(name ${source} NAME_WE)
  set(target bench_${name})
  add_executable(${target} ${source} $<TARGET_OBJECTS:qy_resources>)
  target_compile_options(${target} PRIVATE ${QY_WARNINGS})
  target_link_libraries(${target} PRIVATE qy_testsupport)
  target_link_options(${target} PRIVATE ${QY_LINK_STATIC})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()
