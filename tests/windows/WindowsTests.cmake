# The cross-built test programs that run under Wine, shared by the cross
# tree (which builds them) and the Linux tree (which runs them).
set(EXAM_WINDOWS_TEST_PROGRAMS
  standard_codec_test
  command_line_test
  quillonet_plugin_test
  quillonet_plugin_test_win81
  quillonet_plugin_test_win8
  quillonet_plugin_test_win7
  quillonet_plugin_test_vista
  host_program_test)
