# The rooms of src/ as CMake targets.
#
# src/rooms.txt lists the rooms from the ground floor up; TINBRAWL_ROOMS holds that list.
#
# tinbrawl_room(<room> [INTERFACE] INCLUDES <room>...) makes the library tinbrawl_<room>, with
# src/ as its include folder and the rooms its files include as its public link dependencies.
# INTERFACE is for a room of headers alone. The sources are added by the room's own CMakeLists.
#
# tinbrawl_write_room_graph(<file>) writes every target of the project with its folder, its public
# and its private link dependencies, one a line, for scripts/check-house.sh to hold against the
# floor plan. A target whose folder is not its room's (a test program that drives a room above its
# folder) names its room in the property TINBRAWL_ROOM.

set(TINBRAWL_ROOM_LIST ${PROJECT_SOURCE_DIR}/src/rooms.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${TINBRAWL_ROOM_LIST})
file(STRINGS ${TINBRAWL_ROOM_LIST} room_lines)
set(TINBRAWL_ROOMS "")
foreach(line IN LISTS room_lines)
  if(line MATCHES "^[a-z][a-z0-9_]*$")
    list(APPEND TINBRAWL_ROOMS ${line})
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    message(FATAL_ERROR "src/rooms.txt: '${line}' is not a room name")
  endif()
endforeach()

function(tinbrawl_room room)
  cmake_parse_arguments(PARSE_ARGV 1 ROOM "INTERFACE" "" "INCLUDES")
  if(NOT room IN_LIST TINBRAWL_ROOMS)
    message(FATAL_ERROR "src/${room} is not a room of src/rooms.txt")
  endif()
  set(target tinbrawl_${room})
  list(TRANSFORM ROOM_INCLUDES PREPEND tinbrawl_ OUTPUT_VARIABLE below)
  if(ROOM_INTERFACE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${below})
  else()
    add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${below})
    tinbrawl_warnings(${target})
  endif()
endfunction()

function(tinbrawl_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tinbrawl_collect_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tinbrawl_write_room_graph file)
  tinbrawl_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(graph "# target<TAB>folder<TAB>room<TAB>public links<TAB>private links (- for none), by CMake\n")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE ours)
    if(type STREQUAL "UTILITY" OR NOT ours)
      continue()
    endif()
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    get_target_property(room ${target} TINBRAWL_ROOM)
    if(NOT room)
      set(room "-")
    endif()
    # PUBLIC and INTERFACE dependencies are the interface's; a static library's PRIVATE ones
    # appear there too, wrapped in LINK_ONLY.
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(public "")
    foreach(item IN LISTS interface)
      if(item AND NOT item MATCHES "^\\$<LINK_ONLY:")
        list(APPEND public ${item})
      endif()
    endforeach()
    set(private "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(linked ${target} LINK_LIBRARIES)
      foreach(item IN LISTS linked)
        if(item AND NOT item IN_LIST public)
          list(APPEND private ${item})
        endif()
      endforeach()
    endif()
    list(JOIN public " " public)
    list(JOIN private " " private)
    # "-" for none, so that no field of a line is empty.
    if(public STREQUAL "")
      set(public "-")
    endif()
    if(private STREQUAL "")
      set(private "-")
    endif()
    string(APPEND graph "${target}\t${folder}\t${room}\t${public}\t${private}\n")
  endforeach()
  # Rewritten only when it changes, like the other generated files.
  file(CONFIGURE OUTPUT ${file} CONTENT "${graph}" @ONLY)
endfunction()
