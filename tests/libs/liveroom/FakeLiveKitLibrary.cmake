# The fake LiveKit server's control from a test (FakeLiveKit.h): compiled once
# for every room test and benchmark of a tree, Linux's or the Windows
# application's.
if(NOT TARGET fake_livekit)
  add_library(fake_livekit STATIC ${CMAKE_CURRENT_LIST_DIR}/FakeLiveKit.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeLiveKit.h)
  target_include_directories(fake_livekit PUBLIC ${CMAKE_CURRENT_LIST_DIR} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(fake_livekit PUBLIC Qt6::Core Qt6::Network)
  if(COMMAND exam_test_program_options)
    exam_test_program_options(fake_livekit)
  endif()
endif()
