# The test support library exam_test_support: a GoogleTest main that runs
# inside a QGuiApplication, the one bounded wait, the clock in virtual time,
# log capture, the local exam service's client, and the fakes and helpers
# several tests use. Built by the Linux tests and by the Windows build's
# tests under Wine alike (tests/windowsapp). The program folder is the
# tree's bin/ (useBuiltProgramFolder); the exam service's service.json is
# <service info> unless EXAM_SERVICE_INFO names another.
function(exam_add_test_support service_info)
  set(_here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_library(exam_test_support_objects OBJECT
    ${_here}/TestMain.cpp ${_here}/TestSupport.h ${_here}/TestSupport.cpp ${_here}/Wait.h
    ${_here}/ManualClock.cpp ${_here}/ManualClock.h ${_here}/ChangeLog.h ${_here}/ListExamRepository.h
    ${_here}/StreamingSupport.h ${_here}/FixedRuntimeCheck.h ${_here}/TestResultDelivery.h
    ${_here}/ExamService.cpp ${_here}/ExamService.h ${_here}/TestContainer.h ${_here}/VpnChannel.h
    ${_here}/LayoutCheck.cpp ${_here}/LayoutCheck.h ${_here}/ServiceFaults.h)
  target_include_directories(exam_test_support_objects PUBLIC ${_here})
  target_link_libraries(exam_test_support_objects PUBLIC app GTest::gtest GTest::gmock Qt6::Network)
  # The test programs only, never the application library, hold a path of
  # the build machine.
  target_compile_definitions(exam_test_support_objects PRIVATE EXAM_TEST_PROGRAM_FOLDER="${CMAKE_BINARY_DIR}/bin"
                                                                EXAM_SERVICE_INFO_FILE="${service_info}")
  # The same objects for each application library of the tree: tests of the
  # demo library (app_demo, beside a release one) take exam_test_support_demo.
  foreach(_app IN ITEMS app app_demo)
    if(NOT TARGET ${_app})
      continue()
    endif()
    string(REPLACE "app" "exam_test_support" _support ${_app})
    add_library(${_support} STATIC $<TARGET_OBJECTS:exam_test_support_objects>)
    target_include_directories(${_support} PUBLIC ${_here})
    target_link_libraries(${_support} PUBLIC ${_app} GTest::gtest GTest::gmock Qt6::Network)
  endforeach()
endfunction()
