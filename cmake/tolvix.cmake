# tolvix_library(NAME DEPS...) builds every source of the calling folder into
# one static library, so adding a file needs no edit here.
function(tolvix_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# tolvix_test(NAME DEPS...) builds the tests of the calling folder into one
# GoogleTest executable registered with ctest.
function(tolvix_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} tolvix_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tolvix_test_without_shortcuts(NAME) registers the tests of NAME a second time,
# run with TOLVIX_NO_SHORTCUTS=1: every shortcut of the data layer does the full
# work there, so a shortcut that answers otherwise than a full read fails one of
# the two runs. Their names start with "no_shortcuts.".
function(tolvix_test_without_shortcuts name)
  if(TARGET ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "no_shortcuts."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TOLVIX_NO_SHORTCUTS=1")
  endif()
endfunction()
