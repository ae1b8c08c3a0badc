# Read by CTest after the tests of the test programs are discovered (CMakeLists.txt names this file
# and the lists of tests): gives each test its labels. gtest_discover_tests gives a property one
# value only, and a test here carries several labels.
macro(quinzenas_label tests)
  foreach(test IN LISTS ${tests})
    set_tests_properties("${test}" PROPERTIES LABELS "${ARGN}")
  endforeach()
endmacro()

quinzenas_label(quinzenas_unit_tests unit)
quinzenas_label(quinzenas_unit_thread_tests unit threads)
quinzenas_label(quinzenas_whole_run_tests e2e threads windows)
quinzenas_label(quinzenas_render_tests e2e render threads windows)
