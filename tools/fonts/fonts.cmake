# Copies the fonts the client ships into bin/fonts beside the program.
# Vazirmatn comes from the npm package in this folder (`npm ci`, run by
# scripts/build.sh and scripts/install-deps.sh): the regular face and the
# Farsi-digits face ("Vazirmatn FD"), each in regular and bold.
set(_vazirmatn ${CMAKE_CURRENT_LIST_DIR}/node_modules/vazirmatn)
if(NOT EXISTS ${_vazirmatn}/package.json)
  message(WARNING "Vazirmatn is missing: run scripts/npm-ci.sh tools/fonts (scripts/build.sh does) before building.")
endif()
set(EXAM_FONT_FILES
  ${_vazirmatn}/fonts/ttf/Vazirmatn-Regular.ttf
  ${_vazirmatn}/fonts/ttf/Vazirmatn-Bold.ttf
  ${_vazirmatn}/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Regular.ttf
  ${_vazirmatn}/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Bold.ttf
  ${_vazirmatn}/OFL.txt)
set(_font_outputs)
foreach(_font IN LISTS EXAM_FONT_FILES)
  get_filename_component(_name ${_font} NAME)
  set(_out ${CMAKE_BINARY_DIR}/bin/fonts/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_font} ${_out}
    DEPENDS ${_font}
    COMMENT "Copying font ${_name}")
  list(APPEND _font_outputs ${_out})
endforeach()
add_custom_target(app_fonts ALL DEPENDS ${_font_outputs})
add_dependencies(exam_util app_fonts)
