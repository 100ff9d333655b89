# The application's sources are compiled in batches (EXAM_UNITY_BUILD). A
# batch names its files by absolute path, so a batch holding a file of the
# build folder (QML compiled to C++, type registrations, resources) differs
# between two build folders of the same sources, and the compiler cache
# serves neither from the other: CI's test tree and the README's run build
# beside it would compile the whole application twice. So the generated
# files are batched apart from the files of the source tree, whose batches
# are then the same in every build folder.

function(_exam_targets_below directory out)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _exam_targets_below("${subdirectory}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Batches of CMAKE_UNITY_BUILD_BATCH_SIZE (CMake's default, 8) in the
# target's order, as CMake's own batching does, one series for each kind.
function(_exam_group_in_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size 8)
  endif()
  set(count_source 0)
  set(count_generated 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
      continue()
    endif()
    get_source_file_property(skip "${source}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_source_file_property(generated "${source}" TARGET_DIRECTORY ${target} GENERATED)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build_folder)
    if(generated OR in_build_folder)
      set(kind generated)
    else()
      set(kind source)
    endif()
    math(EXPR batch "${count_${kind}} / ${batch_size}")
    math(EXPR count_${kind} "${count_${kind}} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${kind}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Runs once every target exists, with what Qt adds to them at the end of
# their folders.
function(exam_batch_generated_sources_apart)
  _exam_targets_below("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      _exam_group_in_batches(${target})
    endif()
  endforeach()
endfunction()

if(EXAM_UNITY_BUILD)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL exam_batch_generated_sources_apart)
endif()
