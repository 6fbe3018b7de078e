# The groups of tests, by what a test does; scripts/test builds and runs each stage from
# its groups alone (ctest -L), so a sanitizer build compiles only what it runs:
#   unit     in-process, never starts a thread   normal build, AddressSanitizer
#   threads  in-process, starts a thread or      normal build, AddressSanitizer,
#            drives a worker                     ThreadSanitizer
#   gui      the window (Qt Test, offscreen)     normal build, AddressSanitizer, ThreadSanitizer
#   e2e      the built programs as processes     normal build
# Each group has a target that builds its executables: tests_unit, tests_threads, ...
foreach(group unit threads gui e2e)
  if(NOT TARGET tests_${group})
    add_custom_target(tests_${group})
  endif()
endforeach()

# The preloaded check of the single-threaded suites (tests/threadcheck).
set(LUMIO_NOTHREADS_LIBRARY ${CMAKE_BINARY_DIR}/lib/liblumio_nothreads.so)

# GoogleTest's headers take most of a test source's compile time: in the sanitizer builds
# they are parsed once per executable. (Not in the optimised normal build: there GCC 12's
# -Warray-bounds sees false out-of-bounds copies inside std::string through a precompiled
# header.)
function(lumio_test_precompiled_headers target)
  if(LUMIO_SANITIZE)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <string> <vector> <filesystem>)
  endif()
endfunction()

function(lumio_test_group target)
  foreach(group ${ARGN})
    add_dependencies(tests_${group} ${target})
  endforeach()
endfunction()

# Registers a GoogleTest executable as a few processes, each running a shard of the cases
# of one group (GoogleTest's GTEST_TOTAL_SHARDS/GTEST_SHARD_INDEX): a process per case
# would cost more than most cases do (under AddressSanitizer about half a second to start
# an executable, against a few milliseconds a case). A failing shard prints the failing
# cases by name; run one with `bin/<executable> --gtest_filter=Suite.Case`.
#
# With LABEL unit, the cases of the suites named after SINGLE_THREADED are "unit" and every
# other case is "threads"; in the normal build the single-threaded cases run with a
# pthread_create that stops them, so the list cannot hide a thread from ThreadSanitizer.
# Other labels are taken as they are. SHARDS (default 2) is the processes per group.
function(lumio_gtest target)
  cmake_parse_arguments(ARG "" "LABEL;SHARDS" "SINGLE_THREADED" ${ARGN})
  lumio_test_precompiled_headers(${target})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  if(NOT ARG_LABEL STREQUAL "unit")
    lumio_gtest_shards(${target} ${ARG_LABEL} ${ARG_SHARDS} "*" "")
    lumio_test_group(${target} ${ARG_LABEL})
    return()
  endif()
  if(NOT ARG_SINGLE_THREADED)
    lumio_gtest_shards(${target} threads ${ARG_SHARDS} "*" "")
    lumio_test_group(${target} threads)
    return()
  endif()
  # A suite's cases, also those of a parameterised suite (Prefix/Suite.Case/N).
  set(patterns)
  foreach(suite ${ARG_SINGLE_THREADED})
    list(APPEND patterns "${suite}.*" "*/${suite}.*")
  endforeach()
  list(JOIN patterns ":" filter)
  if(LUMIO_SANITIZE)
    lumio_gtest_shards(${target} unit ${ARG_SHARDS} "${filter}" "")
  else()
    lumio_gtest_shards(${target} unit ${ARG_SHARDS} "${filter}" "LD_PRELOAD=${LUMIO_NOTHREADS_LIBRARY}")
    add_dependencies(${target} lumio_nothreads)
  endif()
  lumio_gtest_shards(${target} threads ${ARG_SHARDS} "-${filter}" "")
  lumio_test_group(${target} unit threads)
endfunction()

# One test per shard: <target>.<group>.<k>of<shards>.
function(lumio_gtest_shards target group shards filter environment)
  math(EXPR last "${shards} - 1")
  foreach(k RANGE ${last})
    set(name ${target}.${group}.${k}of${shards})
    add_test(NAME ${name} COMMAND ${target} "--gtest_filter=${filter}" --gtest_brief=1)
    set(env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${k}")
    if(environment)
      list(APPEND env "${environment}")
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${group} ENVIRONMENT "${env}" TIMEOUT 1500)
  endforeach()
endfunction()
