# The cross-built test programs that run under Wine, shared by the cross
# tree (which builds them) and the Linux tree (which runs them).
set(EXAM_WINDOWS_TEST_PROGRAMS
  standard_codec_test
  command_line_test
  win32_window_test
  quillonet_plugin_test
  quillonet_plugin_test_win81
  quillonet_plugin_test_win8
  quillonet_plugin_test_win7
  quillonet_plugin_test_vista
  win32_task_manager_test
  win32_monitor_probe_test
  host_program_test)

# Programs that also carry a feature's label, so that `ctest -L <label>`
# runs them with that feature's other tests.
set(EXAM_WINDOWS_TEST_LABELS_win32_task_manager_test security)
set(EXAM_WINDOWS_TEST_LABELS_win32_monitor_probe_test devicetools)
