# Lays out a program folder: the binaries and the program's own files.
# Files a user owns (ZETT.CFG, ZETT.KE3, ZETT.KI3, the letter templates and
# the fax batch BITFAX.BAT once they exist) are never overwritten.

set(ZETT_BUILD_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(ZETT_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program CACHE PATH "Program folder laid out by the build")

# Data files produced at build time (menus, help) add themselves to this list.
set(ZETT_GENERATED_DATA "" CACHE INTERNAL "")

file(GLOB ZETT_MSG_SOURCE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/ZETT.MSG)
add_custom_command(
  OUTPUT ${ZETT_BUILD_DATA_DIR}/ZETT.MSG
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZETT_BUILD_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/ZETT.MSG ${ZETT_BUILD_DATA_DIR}/ZETT.MSG
  DEPENDS ${CMAKE_SOURCE_DIR}/data/ZETT.MSG)

function(zett_program_folder_target)
  set(outputs ${ZETT_BUILD_DATA_DIR}/ZETT.MSG ${ZETT_GENERATED_DATA})
  add_custom_target(program_data ALL DEPENDS ${outputs})
  set(binaries $<TARGET_FILE:zett> $<TARGET_FILE:zettutil>)
  add_custom_target(program ALL
    COMMAND ${CMAKE_COMMAND} -DDEST=${ZETT_PROGRAM_DIR} -DDATA=${ZETT_BUILD_DATA_DIR}
            -DSRC=${CMAKE_SOURCE_DIR}/data "-DBINARIES=${binaries}"
            -P ${CMAKE_SOURCE_DIR}/cmake/LayOut.cmake
    DEPENDS program_data zett zettutil VERBATIM)
endfunction()
cmake_language(DEFER CALL zett_program_folder_target)
