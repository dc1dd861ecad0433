# Every test is added by krv_add_test, which starts it through a launcher giving it a home,
# settings and data folder of its own under test-users/<name>: no test property set
# later (ENVIRONMENT included) can send a test to the user's own folders. The offscreen platform
# and the C locale are set as modifications, which a later ENVIRONMENT adds to.
set(KRV_TEST_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/KrvTestUser.sh)

#   krv_add_test(NAME COMMAND program [argument...] [TIMEOUT seconds])
# A program that is a target of the build is started from where it was built.
function(krv_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${name}
    COMMAND sh ${KRV_TEST_LAUNCHER} ${CMAKE_BINARY_DIR}/test-users/${name} ${program} ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen;LC_ALL=set:C.UTF-8")
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  set_property(GLOBAL APPEND PROPERTY KRV_PRIVATE_USER_TESTS ${name})
endfunction()

# Fails the configuration when a test of Directory or below was added without krv_add_test.
function(krv_check_tests_have_private_users directory)
  get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
  get_property(private GLOBAL PROPERTY KRV_PRIVATE_USER_TESTS)
  foreach(test IN LISTS tests)
    if(NOT test IN_LIST private)
      message(FATAL_ERROR "Test ${test} in ${directory} was added without krv_add_test: it would run in the user's own folders")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    krv_check_tests_have_private_users(${subdirectory})
  endforeach()
endfunction()
