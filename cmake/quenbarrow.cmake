# Shared build helpers: warnings, sanitizers and the test registration used by every folder.

function(qb_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(QB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# qb_library(NAME SOURCES... [LIBS ...]): a static library of one folder.
function(qb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
  qb_target_defaults(${name})
endfunction()

# qb_folder_library(NAME [LIBS ...]): the library of the current folder, from every
# .cpp in it. Files named main_*.cpp hold families of the central object and go into
# qb_main instead, which then links this folder's library.
function(qb_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(plain "")
  set(family "")
  foreach(src IN LISTS sources)
    get_filename_component(file ${src} NAME)
    if(file MATCHES "^main_.*\\.cpp$" OR file STREQUAL "main.cpp")
      list(APPEND family ${src})
    else()
      list(APPEND plain ${src})
    endif()
  endforeach()
  if(plain)
    qb_library(${name} SOURCES ${plain} LIBS ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_LIBS)
      target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
  endif()
  if(family)
    target_sources(qb_main PRIVATE ${family})
  endif()
  target_link_libraries(qb_main PUBLIC ${name})
endfunction()

# qb_folder_tests(NAME LIBS ... LABEL label): one test program from every *_test.cpp
# of the current test folder.
function(qb_folder_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  qb_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL})
endfunction()

# qb_test(NAME SOURCES... LIBS ... LABEL label): a GoogleTest program registered with ctest.
function(qb_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qb_test_support GTest::gtest GTest::gmock)
  qb_target_defaults(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS "${ARG_LABEL}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# qb_bench(NAME SOURCES... LIBS ...): a Google Benchmark program.
function(qb_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  qb_target_defaults(${name})
endfunction()
