# Every outside library comes from Debian packages (scripts/install-deps).
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS system thread regex filesystem)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV1 REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(LWS REQUIRED IMPORTED_TARGET libwebsockets)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h)

if(KAVENO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KAVENO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

if(KAVENO_SANITIZE)
  # GCC leaves float-cast-overflow out of "undefined"; a real value too large
  # for its integer is as undefined as any other case, so it is named here.
  set(KAVENO_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${KAVENO_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KAVENO_SANITIZERS})
  # The suites' sanitizer runs read the documented leak suppressions (one
  # variable: gtest_discover_tests passes no lists).
  set(KAVENO_SANITIZER_TEST_ENV
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  # Every program of this build keeps its shared objects loaded: a no-op
  # dlclose() is linked in and exported, so the GL driver's frames keep
  # their module names at the exit leak check and meet the Mesa lines of
  # lsan.supp. Linked, not preloaded: ASan must come first in the library
  # list, and a preload would also reach the shells and Xvfb the suites run.
  add_library(kaveno_keep_modules_loaded OBJECT ${PROJECT_SOURCE_DIR}/tests/support/KeepModulesLoaded.c)
  # The runtime's built-in options of every program (see the file), so that
  # the programs the suites start get them as well as the suites.
  add_library(kaveno_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/tests/support/SanitizerOptions.c)
  set(is_program "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
  link_libraries("$<${is_program}:kaveno_keep_modules_loaded>" "$<${is_program}:kaveno_sanitizer_options>")
  add_link_options("$<${is_program}:LINKER:--export-dynamic-symbol=dlclose>")
endif()
if(KAVENO_BUILD_FUZZ)
  # Every library is built with the fuzzer's coverage and the sanitizers, so
  # that a target sees the branches of the code it drives; only the fuzz
  # programs link the fuzzer's main (tests/fuzz).
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KAVENO_BUILD_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  set(KAVENO_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=fuzzer-no-link,${KAVENO_SANITIZERS} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KAVENO_SANITIZERS})
endif()
if((KAVENO_SANITIZE OR KAVENO_BUILD_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Third-party code clang's checks must pass over (see the file).
  add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ubsan-ignore.txt)
endif()
if(KAVENO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Every report fails its test (exit code 66 at the end of the suite or
  # program); the suppressions name only what system libraries do.
  # A program under ThreadSanitizer runs five to fifteen times slower.
  set(KAVENO_TEST_TIMEOUT 1800)
  set(KAVENO_SANITIZER_TEST_ENV
      "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp:print_suppressions=0:second_deadlock_stack=1")
endif()
