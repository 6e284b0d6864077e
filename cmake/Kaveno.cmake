# Helpers shared by every folder. Sources are found by globbing, so adding a
# file never needs an edit of a CMakeLists.txt.

set(KAVENO_WARNINGS -Wall -Wextra)

# kaveno_library(<target> [DEPS <targets...>])
# Builds every *.cpp/*.c under the calling folder into one static library.
# A folder without sources yet becomes an interface library so that its
# users can already name it.
function(kaveno_library target)
  cmake_parse_arguments(KL "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${KAVENO_WARNINGS})
    target_link_libraries(${target} PUBLIC ${KL_DEPS} PRIVATE ${KL_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${KL_DEPS} ${KL_PRIVATE_DEPS})
  endif()
endfunction()

# kaveno_tests(<name> LABELS <labels...> LIBS <targets...> [E2E <patterns...>])
# Builds every *.cpp of the calling test folder into test_<name> and
# registers its GoogleTest cases with CTest under the given labels. The
# files that E2E's patterns match (end-to-end suites, which run the real
# programs) build into test_<name>_e2e instead, whose cases also carry the
# label e2e; the folder's support files (no "Test.cpp" ending) go into both.
function(kaveno_tests name)
  cmake_parse_arguments(KT "" "" "LABELS;LIBS;E2E" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(e2e_srcs)
  foreach(pattern ${KT_E2E})
    file(GLOB matched CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND e2e_srcs ${matched})
  endforeach()
  if(e2e_srcs)
    list(REMOVE_ITEM srcs ${e2e_srcs})
    set(support ${srcs})
    list(FILTER support EXCLUDE REGEX "Test\\.cpp$")
    kaveno_test_executable(test_${name}_e2e "${e2e_srcs};${support}" "${KT_LABELS};e2e" "${KT_LIBS}")
  endif()
  kaveno_test_executable(test_${name} "${srcs}" "${KT_LABELS}" "${KT_LIBS}")
endfunction()

# One test program of kaveno_tests and the registration of its cases.
function(kaveno_test_executable target srcs label_list libs)
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${KAVENO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${libs} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${target} PRIVATE
    KAVENO_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KAVENO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # gtest_discover_tests cannot carry a list of labels, so the labels are
  # joined into one ("platform-comm", "app-e2e"); ctest -L takes a regular
  # expression, so "ctest -L comm" and "ctest -L platform" both select it.
  string(JOIN "-" labels ${label_list})
  # The end-to-end cases wait on real time, which runs under a sanitizer's
  # slower programs as well: such builds give each case longer.
  if(NOT KAVENO_TEST_TIMEOUT)
    set(KAVENO_TEST_TIMEOUT 300)
  endif()
  if(KAVENO_SANITIZER_TEST_ENV)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${labels}" TIMEOUT ${KAVENO_TEST_TIMEOUT} ENVIRONMENT "${KAVENO_SANITIZER_TEST_ENV}")
  else()
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${labels}" TIMEOUT ${KAVENO_TEST_TIMEOUT})
  endif()
endfunction()

# kaveno_bench(<name> LIBS <targets...>)
# Builds every *.cpp of the calling bench folder into bench_<name>.
function(kaveno_bench name)
  cmake_parse_arguments(KB "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${KB_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
