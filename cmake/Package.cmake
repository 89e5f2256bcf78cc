# The package: the zip archive embedded in `velmora` as resource ZIPRES 129 (see
# docs/driver-set.md). Every build configuration (native, win32, win64) assembles the
# same package, so the Windows programs and libraries it carries are compiled here
# with custom commands that call the mingw-w64 compilers directly, whatever the
# configuration's own compiler is:
#
#   Drivers/devcon32.exe, devcon64.exe, devconARM64.exe, devconXP32.exe
#   Drivers/ZivoVODx86.exe, ZivoVODx64.exe, ZivoVODarm64.exe
#   Drivers/DrvInstallerSvc.exe
#   Drivers/{Mfr}/...            the driver set: VELMORA_DRIVER_SET, or the sample set
#
# The sample driver set is written by tools/package_builder from the catalogue and
# the profile, with the driver libraries of resources/drivers/libraries.
#
# Results: the target `velmora_package` and the variable VELMORA_PACKAGE_ZIP.

set(VELMORA_DRIVER_SET "" CACHE PATH
  "Folder holding the manufacturer driver set folder(s) to package ({Mfr}/{Mfr}{n}.inf, .cat, i386/amd64/arm64 libraries, {Mfr}{n}/ data files); empty: the sample driver set")

# Folders whose contents go to the root of the package (the UI layouts, images and
# Lang/ folder join here).
set(VELMORA_PACKAGE_ROOT_DIRS "")
list(APPEND VELMORA_PACKAGE_ROOT_DIRS "${CMAKE_SOURCE_DIR}/resources/layouts")

find_program(VELMORA_MINGW32_CXX i686-w64-mingw32-g++-posix REQUIRED)
find_program(VELMORA_MINGW64_CXX x86_64-w64-mingw32-g++-posix REQUIRED)
find_program(VELMORA_HOST_CXX NAMES c++ g++ REQUIRED)
find_program(VELMORA_PACKAGE_CCACHE ccache)
mark_as_advanced(VELMORA_MINGW32_CXX VELMORA_MINGW64_CXX VELMORA_HOST_CXX VELMORA_PACKAGE_CCACHE)

set(_pkg "${CMAKE_BINARY_DIR}/package")
set(VELMORA_PACKAGE_ZIP "${_pkg}/package.zip")
set(_pkg_launcher "")
if(VELMORA_PACKAGE_CCACHE)
  set(_pkg_launcher "${VELMORA_PACKAGE_CCACHE}")
endif()

set(_pkg_win_flags -std=c++20 -O2 -Wall -Wextra -Werror -Wno-missing-field-initializers
  -ffunction-sections -fdata-sections
  -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX)
set(_pkg_win_link_flags -static -s -Wl,--gc-sections -Wl,--no-insert-timestamp)

# _velmora_windows_binary(NAME <name> ARCH i686|x86_64 OUTPUT <file> SOURCES ...
#                         [QUIET_SOURCES ...] [DLL DEF <file>] [WINNT <hex>]
#                         [INCLUDES ...] [LIBS ...])
# One object per source (so that ccache can cache it), then one link. QUIET_SOURCES
# are another project's sources (pugixml), compiled without warnings.
function(_velmora_windows_binary)
  cmake_parse_arguments(A "DLL" "NAME;ARCH;OUTPUT;DEF;WINNT" "SOURCES;QUIET_SOURCES;INCLUDES;LIBS" ${ARGN})
  if(A_ARCH STREQUAL "i686")
    set(cxx "${VELMORA_MINGW32_CXX}")
  else()
    set(cxx "${VELMORA_MINGW64_CXX}")
  endif()
  if(NOT A_WINNT)
    set(A_WINNT 0x0A00)
  endif()
  set(flags ${_pkg_win_flags} -D_WIN32_WINNT=${A_WINNT})
  if(NOT A_DLL)
    list(APPEND flags -municode)
  endif()
  foreach(dir IN LISTS A_INCLUDES)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(objdir "${_pkg}/obj/${A_NAME}")
  file(MAKE_DIRECTORY "${objdir}")
  set(objects "")
  foreach(src IN LISTS A_SOURCES A_QUIET_SOURCES)
    # The folder's name joins the object's, so files of one name in two folders differ.
    get_filename_component(base "${src}" NAME_WE)
    get_filename_component(dir "${src}" DIRECTORY)
    get_filename_component(dir "${dir}" NAME)
    set(obj "${objdir}/${dir}_${base}.o")
    set(src_flags ${flags})
    if(src IN_LIST A_QUIET_SOURCES)
      list(REMOVE_ITEM src_flags -Wall -Wextra -Werror)
      list(APPEND src_flags -w)
    endif()
    add_custom_command(OUTPUT "${obj}"
      COMMAND ${_pkg_launcher} "${cxx}" ${src_flags} -MD -MF "${obj}.d" -c "${src}" -o "${obj}"
      DEPENDS "${src}"
      DEPFILE "${obj}.d"
      COMMENT "Compiling ${A_NAME}: ${dir}/${base}"
      VERBATIM)
    list(APPEND objects "${obj}")
  endforeach()
  set(link ${_pkg_win_link_flags})
  set(deps ${objects})
  if(A_DLL)
    # A fixed base: the automatic one depends on the output path.
    list(APPEND link -shared -Wl,--enable-stdcall-fixup -Wl,--disable-auto-image-base "${A_DEF}")
    list(APPEND deps "${A_DEF}")
  else()
    list(APPEND link -municode)
  endif()
  get_filename_component(outdir "${A_OUTPUT}" DIRECTORY)
  file(MAKE_DIRECTORY "${outdir}")
  add_custom_command(OUTPUT "${A_OUTPUT}"
    COMMAND "${cxx}" ${objects} ${link} -o "${A_OUTPUT}" ${A_LIBS}
    DEPENDS ${deps}
    COMMENT "Linking ${A_OUTPUT}"
    VERBATIM)
endfunction()

# --- The eight packaged tools -------------------------------------------------------
set(_tools_src "${CMAKE_SOURCE_DIR}/tools")
set(_tools_out "${_pkg}/tools")
set(_pkg_tools "")

# The tools' portable cores act through the platform ports; their Windows programs
# install the Windows adapters of src/platform/win32. The settings tool and the
# installer service read the package's INF files with the program's INF reader and
# use every adapter; the device installer only the device installation and system
# adapters (devconXP32.exe is compiled for Windows XP, where the others do not build).
set(_src "${CMAKE_SOURCE_DIR}/src")
file(GLOB _tools_common_sources CONFIGURE_DEPENDS "${_src}/common/*.cpp")
file(GLOB _tools_port_sources CONFIGURE_DEPENDS "${_src}/platform/*.cpp")
file(GLOB_RECURSE _tools_adapter_sources CONFIGURE_DEPENDS "${_src}/platform/win32/*.cpp")
file(GLOB _tools_support_sources CONFIGURE_DEPENDS "${_tools_src}/tool_support/*.cpp")
set(_tools_includes "${_tools_src}" "${_src}")
set(_tools_win_libs -lwinspool -lsetupapi -lshlwapi -lshell32 -lole32 -luuid -ladvapi32 -luser32 -lws2_32)
set(_tools_platform_sources ${_tools_common_sources} ${_tools_port_sources} ${_tools_adapter_sources}
  ${_tools_support_sources}
  "${_src}/engine/inf_file.cpp" "${_src}/base/system_facts.cpp" "${_src}/base/process_state.cpp")

# The pugixml sources of the Windows builds (Debian's source package in .deps, see
# cmake/Dependencies.cmake): the settings tool reads and writes its files with it.
file(GLOB _tools_pugi_cpp "${VELMORA_DEPS_DIR}/pugixml-*/src/pugixml.cpp")
list(SORT _tools_pugi_cpp)
if(NOT _tools_pugi_cpp)
  message(FATAL_ERROR "pugixml sources not found under ${VELMORA_DEPS_DIR}; run scripts/setup.sh")
endif()
list(GET _tools_pugi_cpp -1 _tools_pugi_cpp)
get_filename_component(_tools_pugi_dir "${_tools_pugi_cpp}" DIRECTORY)

# The device-installer tool: one source; the 32-bit names from the i686 compiler,
# the 64-bit and ARM64 names from the x86_64 compiler (ARM64 Windows runs the x64
# build under emulation). devconXP32.exe is the i686 build for systems before Vista.
set(_devcon_sources "${_tools_src}/devcon/devcon.cpp" "${_tools_src}/devcon/devcon_main_win32.cpp"
  "${_tools_src}/tool_support/tool_run.cpp" ${_tools_common_sources}
  "${_src}/platform/platform.cpp" "${_src}/platform/device_install.cpp"
  "${_src}/platform/win32/win32_api.cpp" "${_src}/platform/win32/devices/win32_device_install.cpp"
  "${_src}/platform/win32/system/win32_system.cpp")
set(_devcon_libs -lsetupapi -ladvapi32 -luser32 -lws2_32 -lole32 -lshell32)
_velmora_windows_binary(NAME devcon32 ARCH i686 OUTPUT "${_tools_out}/devcon32.exe"
  SOURCES ${_devcon_sources} INCLUDES ${_tools_includes} LIBS ${_devcon_libs})
_velmora_windows_binary(NAME devconXP32 ARCH i686 WINNT 0x0501 OUTPUT "${_tools_out}/devconXP32.exe"
  SOURCES ${_devcon_sources} "${_tools_src}/devcon/xp_compat_win32.cpp" INCLUDES ${_tools_includes}
  LIBS ${_devcon_libs})
_velmora_windows_binary(NAME devcon64 ARCH x86_64 OUTPUT "${_tools_out}/devcon64.exe"
  SOURCES ${_devcon_sources} INCLUDES ${_tools_includes} LIBS ${_devcon_libs})

# The printer-settings tool.
set(_zivovod_sources "${_tools_src}/zivovod/zivovod.cpp" "${_tools_src}/zivovod/settings_file.cpp"
  "${_tools_src}/zivovod/zivovod_main_win32.cpp" ${_tools_platform_sources})
_velmora_windows_binary(NAME ZivoVODx86 ARCH i686 OUTPUT "${_tools_out}/ZivoVODx86.exe"
  SOURCES ${_zivovod_sources} QUIET_SOURCES "${_tools_pugi_cpp}"
  INCLUDES ${_tools_includes} "${_tools_pugi_dir}" LIBS ${_tools_win_libs})
_velmora_windows_binary(NAME ZivoVODx64 ARCH x86_64 OUTPUT "${_tools_out}/ZivoVODx64.exe"
  SOURCES ${_zivovod_sources} QUIET_SOURCES "${_tools_pugi_cpp}"
  INCLUDES ${_tools_includes} "${_tools_pugi_dir}" LIBS ${_tools_win_libs})

# The installer service: one 32-bit program for every architecture.
_velmora_windows_binary(NAME DrvInstallerSvc ARCH i686 OUTPUT "${_tools_out}/DrvInstallerSvc.exe"
  SOURCES "${_tools_src}/installer_service/installer_service.cpp"
          "${_tools_src}/installer_service/installer_service_main_win32.cpp" ${_tools_platform_sources}
  INCLUDES ${_tools_includes} LIBS ${_tools_win_libs})

foreach(pair devconARM64=devcon64 ZivoVODarm64=ZivoVODx64)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 from)
  add_custom_command(OUTPUT "${_tools_out}/${name}.exe"
    COMMAND "${CMAKE_COMMAND}" -E copy "${_tools_out}/${from}.exe" "${_tools_out}/${name}.exe"
    DEPENDS "${_tools_out}/${from}.exe"
    VERBATIM)
endforeach()
foreach(name devcon32 devcon64 devconARM64 devconXP32 ZivoVODx86 ZivoVODx64 ZivoVODarm64 DrvInstallerSvc)
  list(APPEND _pkg_tools "${_tools_out}/${name}.exe")
endforeach()

# --- The package builder (a program for the build machine) --------------------------
set(_builder "${_pkg}/velmora_package_builder")
set(_builder_src "${_tools_src}/package_builder/package_builder.cpp")
add_custom_command(OUTPUT "${_builder}.o"
  COMMAND ${_pkg_launcher} "${VELMORA_HOST_CXX}" -std=c++20 -O1 -Wall -Wextra -Werror -Wno-missing-field-initializers
          -MD -MF "${_builder}.o.d" -c "${_builder_src}" -o "${_builder}.o"
  DEPENDS "${_builder_src}"
  DEPFILE "${_builder}.o.d"
  COMMENT "Compiling the package builder"
  VERBATIM)
add_custom_command(OUTPUT "${_builder}"
  COMMAND "${VELMORA_HOST_CXX}" "${_builder}.o" -o "${_builder}" -lpugixml
  DEPENDS "${_builder}.o"
  COMMENT "Linking the package builder"
  VERBATIM)

# --- The language files -------------------------------------------------------------
# Build-time folders of the package root name their producing step's output here.
set(VELMORA_PACKAGE_ROOT_DEPS "")
include("${CMAKE_SOURCE_DIR}/tools/lang_builder/LangBuilder.cmake")
include("${CMAKE_SOURCE_DIR}/cmake/SvgImages.cmake")

# --- The driver set -----------------------------------------------------------------
if(VELMORA_DRIVER_SET)
  get_filename_component(_driver_set "${VELMORA_DRIVER_SET}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${_driver_set}")
    message(FATAL_ERROR "VELMORA_DRIVER_SET: ${_driver_set} is not a folder")
  endif()
  file(GLOB_RECURSE _driver_set_deps CONFIGURE_DEPENDS "${_driver_set}/*")
else()
  # The sample driver set: libraries for i386 and amd64 from resources/drivers, INF,
  # catalogue and data files written from the catalogue.
  set(_drivers_src "${CMAKE_SOURCE_DIR}/resources/drivers/libraries")
  set(_sample_libs "")
  foreach(arch i686 x86_64)
    if(arch STREQUAL "i686")
      set(folder i386)
    else()
      set(folder amd64)
    endif()
    set(out "${_pkg}/libraries/${folder}")
    _velmora_windows_binary(NAME VelmoraUNI-${arch} ARCH ${arch} DLL OUTPUT "${out}/VelmoraUNI.dll"
      SOURCES "${_drivers_src}/uni/velmora_uni.cpp" DEF "${_drivers_src}/uni/velmora_uni.def")
    _velmora_windows_binary(NAME VelmoraUI-${arch} ARCH ${arch} DLL OUTPUT "${out}/VelmoraUI.dll"
      SOURCES "${_drivers_src}/ui/velmora_ui.cpp" "${_drivers_src}/model_data.cpp"
      INCLUDES "${_drivers_src}" DEF "${_drivers_src}/ui/velmora_ui.def" LIBS -lwinspool)
    _velmora_windows_binary(NAME VelmoraLM-${arch} ARCH ${arch} DLL OUTPUT "${out}/VelmoraLM.dll"
      SOURCES "${_drivers_src}/lm/velmora_lm.cpp" DEF "${_drivers_src}/lm/velmora_lm.def")
    list(APPEND _sample_libs "${out}/VelmoraUNI.dll" "${out}/VelmoraUI.dll" "${out}/VelmoraLM.dll")
  endforeach()
  set(_driver_set "${_pkg}/sample-set")
  set(_driver_set_deps "${_pkg}/sample-set.stamp")
  add_custom_command(OUTPUT "${_pkg}/sample-set.stamp"
    COMMAND "${_builder}" sample-set --catalogue "${VELMORA_CATALOGUE}" --profile "${VELMORA_PROFILE}"
            --out "${_driver_set}" --libraries "i386=${_pkg}/libraries/i386" --libraries "amd64=${_pkg}/libraries/amd64"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_pkg}/sample-set.stamp"
    DEPENDS "${_builder}" "${VELMORA_CATALOGUE}" "${VELMORA_PROFILE}" ${_sample_libs}
    COMMENT "Writing the sample driver set"
    VERBATIM)
endif()

# --- Staging and the zip -------------------------------------------------------------
set(_root_deps ${VELMORA_PACKAGE_ROOT_DEPS})
foreach(dir IN LISTS VELMORA_PACKAGE_ROOT_DIRS)
  # Folders written by the build come with their step's output instead.
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${dir}" _generated)
  if(NOT _generated)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${dir}/*")
    list(APPEND _root_deps ${_files})
  endif()
endforeach()
add_custom_command(OUTPUT "${VELMORA_PACKAGE_ZIP}"
  COMMAND "${CMAKE_COMMAND}"
          "-DSTAGE_DIR=${_pkg}/stage" "-DZIP=${VELMORA_PACKAGE_ZIP}" "-DBUILDER=${_builder}"
          "-DTOOLS=${_pkg_tools}" "-DDRIVER_SET=${_driver_set}" "-DROOT_DIRS=${VELMORA_PACKAGE_ROOT_DIRS}"
          -P "${CMAKE_SOURCE_DIR}/cmake/PackageStage.cmake"
  DEPENDS ${_pkg_tools} "${_builder}" ${_driver_set_deps} ${_root_deps} "${CMAKE_SOURCE_DIR}/cmake/PackageStage.cmake"
  COMMENT "Assembling the package ${VELMORA_PACKAGE_ZIP}"
  VERBATIM)
add_custom_target(velmora_package ALL DEPENDS "${VELMORA_PACKAGE_ZIP}")

# --- Tests --------------------------------------------------------------------------
if(VELMORA_BUILD_TESTS AND NOT WIN32)
  # A second driver set (another manufacturer) through the whole package build in a
  # build folder of its own (configure, build only `velmora_package`, list the zip),
  # and the check's complaints about a broken driver set.
  set(_set2 "${CMAKE_SOURCE_DIR}/tests/data/driverset2")
  add_test(NAME velmora_package_build_driverset2
    COMMAND "${CMAKE_COMMAND}" -DMODE=driverset2
            "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DWORK_DIR=${CMAKE_BINARY_DIR}/package-test-driverset2"
            "-DDRIVER_SET=${_set2}/set" "-DEXPECTED=${_set2}/expected-entries.txt"
            "-DBROKEN_SET=${_set2}/broken" "-DBROKEN_EXPECTED=${_set2}/broken-expected.txt"
            -P "${CMAKE_SOURCE_DIR}/cmake/PackageTest.cmake")
  set_tests_properties(velmora_package_build_driverset2 PROPERTIES TIMEOUT 600)
  # The package of this build: its entries against the catalogue.
  if(NOT VELMORA_DRIVER_SET)
    add_test(NAME velmora_package_build_sample
      COMMAND "${CMAKE_COMMAND}" -DMODE=sample "-DBUILDER=${_builder}" "-DZIP=${VELMORA_PACKAGE_ZIP}"
              "-DCATALOGUE=${VELMORA_CATALOGUE}" -P "${CMAKE_SOURCE_DIR}/cmake/PackageTest.cmake")
  endif()
endif()
