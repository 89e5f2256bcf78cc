# Assembles the package (run by the build with cmake -P; see cmake/Package.cmake).
#   STAGE_DIR   folder to lay the package out in (emptied first)
#   ZIP         the zip file to write
#   BUILDER     the package builder program (checks the driver set and the zip)
#   TOOLS       the eight tool programs, copied to Drivers/
#   DRIVER_SET  folder of manufacturer folders, copied to Drivers/
#   ROOT_DIRS   folders whose contents go to the root of the package
# Files and folders whose names start with "." are left out.
cmake_minimum_required(VERSION 3.25)

foreach(var STAGE_DIR ZIP BUILDER DRIVER_SET)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "PackageStage.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${BUILDER}" check "${DRIVER_SET}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The driver set ${DRIVER_SET} cannot be packaged (see the messages above).")
endif()

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}/Drivers")
foreach(tool IN LISTS TOOLS)
  file(COPY "${tool}" DESTINATION "${STAGE_DIR}/Drivers")
endforeach()
file(COPY "${DRIVER_SET}/" DESTINATION "${STAGE_DIR}/Drivers" PATTERN ".*" EXCLUDE)
foreach(dir IN LISTS ROOT_DIRS)
  file(COPY "${dir}/" DESTINATION "${STAGE_DIR}" PATTERN ".*" EXCLUDE)
endforeach()

# Only files become entries, in a fixed order, with a fixed time: the same inputs
# give the same zip.
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${STAGE_DIR}" "${STAGE_DIR}/*")
list(SORT entries)
list(JOIN entries "\n" listing)
file(WRITE "${STAGE_DIR}.files" "${listing}\n")

file(REMOVE "${ZIP}.tmp")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}.tmp" --format=zip "--mtime=2024-01-01 00:00:00Z"
          "--files-from=${STAGE_DIR}.files"
  WORKING_DIRECTORY "${STAGE_DIR}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Cannot write ${ZIP}.tmp")
endif()
execute_process(COMMAND "${BUILDER}" normalise-zip "${ZIP}.tmp" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Cannot normalise ${ZIP}.tmp")
endif()
execute_process(COMMAND "${BUILDER}" zip-entries "${ZIP}.tmp" OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The package ${ZIP}.tmp is not as the installer reads it (see the messages above).")
endif()
file(RENAME "${ZIP}.tmp" "${ZIP}")
