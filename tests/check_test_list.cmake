# Checks the list of tests of this build tree, as ctest sees it:
# - every test has a time limit: without one a hanging test stalls ctest (and CI) until an
#   outer limit instead of failing under its own name;
# - every name is plain text that stays the same from run to run, so that `ctest -R` and
#   `--rerun-failed` find it: no raw parameter bytes ("32-byte object <01-00 ...>", which hold
#   heap addresses) and no "# GetParam() = ..." comment.
#
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build tree> -P check_test_list.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only=json-v1
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${status})")
endif()

string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest lists no tests")
endif()
set(missing)
set(unreadable)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  set(timeout "")
  string(JSON properties ERROR_VARIABLE no_properties GET "${listing}" tests ${i} properties)
  if(NOT no_properties)
    string(JSON property_count LENGTH "${properties}")
    if(property_count GREATER 0)
      math(EXPR last_property "${property_count} - 1")
      foreach(j RANGE ${last_property})
        string(JSON property GET "${properties}" ${j} name)
        if(property STREQUAL "TIMEOUT")
          string(JSON timeout GET "${properties}" ${j} value)
        endif()
      endforeach()
    endif()
  endif()
  if(timeout STREQUAL "" OR timeout LESS_EQUAL 0)
    list(APPEND missing "${name}")
  endif()
  if(name MATCHES "object <|#|GetParam")
    list(APPEND unreadable "${name}")
  endif()
endforeach()

set(problems "")
list(LENGTH missing missing_count)
if(missing_count GREATER 0)
  list(JOIN missing "\n  " names)
  string(APPEND problems "${missing_count} of ${count} tests have no TIMEOUT:\n  ${names}\n")
endif()
list(LENGTH unreadable unreadable_count)
if(unreadable_count GREATER 0)
  list(JOIN unreadable "\n  " names)
  string(APPEND problems
         "${unreadable_count} of ${count} test names hold parameter bytes or comments "
         "(give the suite a name generator; discover tests with NO_PRETTY_VALUES):\n  ${names}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "all ${count} tests have a TIMEOUT and a readable name")
