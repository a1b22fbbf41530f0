# Registers the unit tests with ctest, one ctest per GoogleTest suite: a failure still names its
# suite, ctest -j still spreads the work, and the program starts once per suite instead of once
# per test. The soaks are long runs: each test of `soak_tests` (a whole suite "Suite" or one test
# "Suite.Test") is a ctest of its own, so they spread too, carrying the label `soak_label`.
#
# ctest runs this as it starts (a TEST_INCLUDE_FILES entry, see tests/CMakeLists.txt), so the
# list always matches the program just built. It is read from `program --gtest_list_tests` and
# kept in `list_file` until the program changes.
# The suites of `server_suites` use the one throwaway PostgreSQL cluster, which some of them stop
# and start or reconfigure: they hold the resource lock `server_lock` so none runs beside another.
# In: program, list_file, soak_tests, soak_label, environment, server_suites, server_lock.

if(NOT EXISTS "${program}")
  add_test(pommavel_tests_NOT_BUILT "${program}")
  return()
endif()

if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}")
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listed
    TIMEOUT 60)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "Could not list the tests of ${program} (${listed}):\n${listing_errors}")
  endif()
  # Suite lines stand at the start ("Suite."), their tests below, indented by two spaces; either
  # may end in a comment naming a parameter ("  # GetParam() = ...").
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(contents "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND contents "list(APPEND suites [==[${suite}]==])\n")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      string(APPEND contents "list(APPEND [==[tests_of_${suite}]==] [==[${CMAKE_MATCH_1}]==])\n")
    endif()
  endforeach()
  file(WRITE "${list_file}" "${contents}")
endif()

set(suites "")
include("${list_file}")
foreach(suite IN LISTS suites)
  set(soaks "")
  foreach(test IN LISTS "tests_of_${suite}")
    # (list(FIND) rather than IN_LIST: ctest reads this file with the oldest policies.)
    list(FIND soak_tests "${suite}" whole_suite)
    list(FIND soak_tests "${suite}.${test}" this_test)
    if(whole_suite GREATER -1 OR this_test GREATER -1)
      list(APPEND soaks "${suite}.${test}")
      add_test("${suite}.${test}" "${program}" "--gtest_filter=${suite}.${test}")
      # A soak that cannot run here (e.g. memory readings under AddressSanitizer) says so.
      set_tests_properties("${suite}.${test}" PROPERTIES
        ENVIRONMENT "${environment}" LABELS "${soak_label}"
        SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    endif()
  endforeach()
  list(LENGTH soaks soak_count)
  list(LENGTH "tests_of_${suite}" test_count)
  if(soak_count LESS test_count)
    set(filter "${suite}.*")
    if(soaks)
      list(JOIN soaks ":" left_out)
      string(APPEND filter "-${left_out}")
    endif()
    add_test("${suite}" "${program}" "--gtest_filter=${filter}")
    set_tests_properties("${suite}" PROPERTIES ENVIRONMENT "${environment}")
    list(FIND server_suites "${suite}" on_server)
    if(on_server GREATER -1)
      set_tests_properties("${suite}" PROPERTIES RESOURCE_LOCK "${server_lock}")
    endif()
  endif()
endforeach()
