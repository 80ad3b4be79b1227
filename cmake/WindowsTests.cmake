# Tests of the Windows build, run under Wine. Listing a GoogleTest program's
# cases means running it, and every Wine start costs seconds, so here each
# gtest_discover_tests() call becomes one ctest test that runs the program's
# cases at once (each case is still named in its output). The arguments
# the native build passes are understood: TEST_SUFFIX, TEST_FILTER and
# PROPERTIES (read one argument at a time: an ENVIRONMENT value holds
# semicolons); the rest only concern discovery. A TIMEOUT there is meant
# for one case: the whole program gets 20 minutes (a window test takes
# seconds under Wine).
function(gtest_discover_tests target)
  set(suffix "")
  set(filter "")
  set(properties "")
  set(mode "")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    set(arg "${ARGV${i}}")
    if(arg MATCHES "^(TEST_SUFFIX|TEST_FILTER|PROPERTIES|DISCOVERY_TIMEOUT|DISCOVERY_MODE|TEST_PREFIX|EXTRA_ARGS|WORKING_DIRECTORY|TEST_LIST|XML_OUTPUT_DIR)$")
      set(mode "${arg}")
    elseif(mode STREQUAL "TEST_SUFFIX")
      set(suffix "${arg}")
    elseif(mode STREQUAL "TEST_FILTER")
      set(filter "--gtest_filter=${arg}")
    elseif(mode STREQUAL "PROPERTIES")
      # Keys and values alternate; a value keeps its semicolons escaped.
      string(REPLACE ";" "\\;" arg "${arg}")
      list(APPEND properties "${arg}")
    endif()
  endforeach()
  set(name ${target}${suffix})
  add_test(NAME ${name} COMMAND ${target} ${filter})
  list(LENGTH properties count)
  if(count GREATER 0)
    math(EXPR pairs "${count} / 2 - 1")
    foreach(p RANGE 0 ${pairs})
      math(EXPR k "${p} * 2")
      math(EXPR v "${p} * 2 + 1")
      list(GET properties ${k} key)
      list(GET properties ${v} value)
      if(NOT key STREQUAL "TIMEOUT")
        set_tests_properties(${name} PROPERTIES "${key}" "${value}")
      endif()
    endforeach()
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()
