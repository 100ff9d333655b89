# Copies the fonts the client ships into bin/fonts beside the program.
# Two come from the npm packages in this folder (`npm ci`, run by
# scripts/build.sh and scripts/install-deps.sh): Vazirmatn, the regular face and the
# Farsi-digits face ("Vazirmatn FD"), each in regular and bold; and the
# Arabic-script part of "Baloo Bhaijaan 2" (@fontsource), regular and bold.
# Baloo's Persian and Arabic-Indic digits read wrong (its four looks like a
# three), so they are cut out of its copies with fontTools' pyftsubset
# (Debian package fonttools) and fall back to Vazirmatn's.
# The icon font ("Material Icons") comes from the Debian package
# fonts-material-design-icons-iconfont (scripts/apt-packages.txt), with the
# package's copyright file and the Apache licence it names.
set(_vazirmatn ${CMAKE_CURRENT_LIST_DIR}/node_modules/vazirmatn)
set(_baloo ${CMAKE_CURRENT_LIST_DIR}/node_modules/@fontsource/baloo-bhaijaan-2)
foreach(_package IN ITEMS ${_vazirmatn} ${_baloo})
  if(NOT EXISTS ${_package}/package.json)
    message(WARNING "${_package} is missing: run scripts/npm-ci.sh tools/fonts (scripts/build.sh does) before building.")
  endif()
endforeach()
set(EXAM_FONT_FILES
  ${_vazirmatn}/fonts/ttf/Vazirmatn-Regular.ttf
  ${_vazirmatn}/fonts/ttf/Vazirmatn-Bold.ttf
  ${_vazirmatn}/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Regular.ttf
  ${_vazirmatn}/misc/Farsi-Digits/fonts/ttf/Vazirmatn-FD-Bold.ttf
  ${_vazirmatn}/OFL.txt)
set(_baloo_files
  ${_baloo}/files/baloo-bhaijaan-2-arabic-400-normal.woff
  ${_baloo}/files/baloo-bhaijaan-2-arabic-700-normal.woff)
find_program(EXAM_PYFTSUBSET pyftsubset)
if(NOT EXAM_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install the Debian package fonttools "
                      "(scripts/install-deps.sh run does).")
endif()
set(_icons /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
if(NOT EXISTS ${_icons})
  message(FATAL_ERROR "${_icons} is missing: install the Debian package fonts-material-design-icons-iconfont "
                      "(scripts/install-deps.sh run does).")
endif()
list(APPEND EXAM_FONT_FILES ${_icons})
# One copy step per file into bin/fonts, under the name given.
set(_font_outputs)
function(_exam_ship_font_file from name)
  set(_out ${CMAKE_BINARY_DIR}/bin/fonts/${name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${from} ${_out}
    DEPENDS ${from}
    COMMENT "Copying ${name} into bin/fonts")
  set(_font_outputs ${_font_outputs} ${_out} PARENT_SCOPE)
endfunction()
foreach(_font IN LISTS EXAM_FONT_FILES)
  get_filename_component(_name ${_font} NAME)
  _exam_ship_font_file(${_font} ${_name})
endforeach()
# Every character but the digits U+0660-0669 and U+06F0-06F9, with all of
# the font's names, layout features and hinting kept.
foreach(_font IN LISTS _baloo_files)
  get_filename_component(_name ${_font} NAME)
  set(_out ${CMAKE_BINARY_DIR}/bin/fonts/${_name})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${EXAM_PYFTSUBSET} ${_font} --unicodes=U+0000-065F,U+066A-06EF,U+06FA-10FFFF
            --layout-features=* --name-IDs=* --name-languages=* --glyph-names --notdef-outline
            --flavor=woff --output-file=${_out}
    DEPENDS ${_font}
    COMMENT "Copying ${_name} without its digits into bin/fonts"
    VERBATIM)
  list(APPEND _font_outputs ${_out})
endforeach()
# The licences whose own names would clash or say nothing: Baloo's beside
# Vazirmatn's OFL.txt, and the icon font's copyright file and the Apache
# licence it names.
_exam_ship_font_file(${_baloo}/LICENSE BalooBhaijaan2-OFL.txt)
_exam_ship_font_file(/usr/share/doc/fonts-material-design-icons-iconfont/copyright MaterialIcons-copyright.txt)
_exam_ship_font_file(/usr/share/common-licenses/Apache-2.0 MaterialIcons-LICENSE.txt)
add_custom_target(app_fonts ALL DEPENDS ${_font_outputs})
add_dependencies(exam_util app_fonts)
