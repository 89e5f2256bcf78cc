# Package tests (run by CTest with cmake -P; see cmake/Package.cmake).
#
# MODE=driverset2: builds only the package of SOURCE_DIR for the driver set
#   DRIVER_SET in the build folder WORK_DIR and compares the zip's entries with the
#   list in EXPECTED; then runs that build's package builder on the broken driver set
#   BROKEN_SET and compares its complaints with BROKEN_EXPECTED.
# MODE=sample: checks the package ZIP of the sample driver set against the
#   catalogue CATALOGUE, using the package builder BUILDER.
cmake_minimum_required(VERSION 3.25)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

function(zip_entries builder zip out_var)
  execute_process(COMMAND "${builder}" zip-entries "${zip}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    fail("${zip} is not as the installer reads it:\n${err}")
  endif()
  string(REPLACE "\n" ";" out "${out}")
  list(FILTER out EXCLUDE REGEX "^$")
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "driverset2")
  file(REMOVE_RECURSE "${WORK_DIR}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DVELMORA_BUILD_TESTS=OFF "-DVELMORA_DRIVER_SET=${DRIVER_SET}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("configure failed:\n${out}\n${err}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --target velmora_package -- -j2
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("building velmora_package failed:\n${out}\n${err}")
  endif()
  set(builder "${WORK_DIR}/package/velmora_package_builder")
  zip_entries("${builder}" "${WORK_DIR}/package/package.zip" entries)
  # Only the driver set's part: the user-interface resources (layouts, images, Lang/)
  # do not depend on it.
  list(FILTER entries INCLUDE REGEX "^Drivers/")
  file(STRINGS "${EXPECTED}" expected)
  if(NOT entries STREQUAL expected)
    string(REPLACE ";" "\n  " entries "${entries}")
    string(REPLACE ";" "\n  " expected "${expected}")
    fail("package entries differ.\nexpected:\n  ${expected}\nactual:\n  ${entries}")
  endif()

  execute_process(COMMAND "${builder}" check "${BROKEN_SET}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    fail("the broken driver set ${BROKEN_SET} passed the check")
  endif()
  string(REPLACE "${BROKEN_SET}" "{set}" err "${err}")
  file(READ "${BROKEN_EXPECTED}" expected)
  if(NOT err STREQUAL expected)
    fail("complaints about the broken driver set differ.\nexpected:\n${expected}\nactual:\n${err}")
  endif()
  file(REMOVE_RECURSE "${WORK_DIR}")
elseif(MODE STREQUAL "sample")
  zip_entries("${BUILDER}" "${ZIP}" entries)
  # The catalogue's models of the manufacturer named by its header.
  file(READ "${CATALOGUE}" xml)
  string(REGEX MATCH "<Drivers[^>]* model=\"([^\"]+)\"" _ "${xml}")
  set(mfr "${CMAKE_MATCH_1}")
  string(FIND "${xml}" "<Manufacturer mode=\"${mfr}\"" start)
  string(SUBSTRING "${xml}" ${start} -1 section)
  string(FIND "${section}" "</Manufacturer>" end)
  string(SUBSTRING "${section}" 0 ${end} section)
  string(REGEX MATCHALL "<Driver name=\"[^\"]+\"" models "${section}")
  list(TRANSFORM models REPLACE "<Driver name=\"([^\"]+)\"" "\\1")
  list(LENGTH models count)
  if(count EQUAL 0)
    fail("no models of ${mfr} in ${CATALOGUE}")
  endif()

  set(required
    Drivers/devcon32.exe Drivers/devcon64.exe Drivers/devconARM64.exe Drivers/devconXP32.exe
    Drivers/ZivoVODx86.exe Drivers/ZivoVODx64.exe Drivers/ZivoVODarm64.exe Drivers/DrvInstallerSvc.exe)
  list(APPEND required Drivers/${mfr}/${mfr}0.inf Drivers/${mfr}/${mfr}0.cat)
  foreach(arch i386 amd64)
    foreach(role UNI UI LM)
      list(APPEND required Drivers/${mfr}/${arch}/${mfr}${role}.dll)
    endforeach()
  endforeach()
  foreach(entry IN LISTS required)
    if(NOT entry IN_LIST entries)
      fail("the package has no ${entry}")
    endif()
  endforeach()
  # One data file per model, in the folder of its INF; nothing else.
  set(data "")
  foreach(entry IN LISTS entries)
    # The user-interface resources (layouts, images, Lang/) sit outside Drivers/.
    if(NOT entry MATCHES "^Drivers/")
      continue()
    endif()
    if(entry MATCHES "^Drivers/${mfr}/${mfr}[0-9]+/(.+)\\.dat$")
      list(APPEND data "${CMAKE_MATCH_1}")
    elseif(entry MATCHES "^Drivers/${mfr}/(${mfr}[0-9]+)\\.inf$")
      if(NOT "Drivers/${mfr}/${CMAKE_MATCH_1}.cat" IN_LIST entries)
        fail("${entry} has no signature catalogue")
      endif()
    elseif(NOT entry IN_LIST required AND NOT entry MATCHES "^Drivers/${mfr}/${mfr}[0-9]+\\.cat$")
      fail("unexpected entry ${entry}")
    endif()
  endforeach()
  list(SORT data)
  list(SORT models)
  if(NOT data STREQUAL models)
    fail("data files differ from the catalogue's models:\n${data}\n${models}")
  endif()
else()
  fail("PackageTest.cmake: unknown MODE '${MODE}'")
endif()
