# The SVG images of the package (included by cmake/Package.cmake): the Windows
# program cannot read SVG (no SVG library of Debian builds for Windows), so every
# *.svg of the package's user-interface folders is rendered here, at build time, with
# Debian's rsvg-convert (librsvg2-bin) into one PNG per display scale the program
# supports: images/a.svg gives images/a.svg@100.png, images/a.svg@125.png, ... (the
# zoom is the scale; 100 % is the SVG's own size). The SVG stays in the package (its
# size is read from it); the Windows backend draws the PNG of the window's scale
# (src/ui/win32/images.cpp keeps the same list). See docs/ui-win32.md.

set(VELMORA_SVG_SCALES 100 125 150 175 200 250 300)
find_program(VELMORA_RSVG_CONVERT rsvg-convert)
mark_as_advanced(VELMORA_RSVG_CONVERT)

set(_svg_root "${_pkg}/svg-root")
set(_svg_outputs "")

# Renders <svg> at every scale into <base>@<scale>.png under the svg root; with
# <plain_100> set, the 100 % render is <base> itself.
function(velmora_render_svg svg base plain_100)
  if(NOT VELMORA_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) is needed to render ${svg}: run scripts/setup.sh")
  endif()
  get_filename_component(out_dir "${_svg_root}/${base}" DIRECTORY)
  set(outputs "")
  foreach(scale IN LISTS VELMORA_SVG_SCALES)
    math(EXPR whole "${scale} / 100")
    math(EXPR part "${scale} % 100")
    if(part LESS 10)
      set(part "0${part}")
    endif()
    if(plain_100 AND scale EQUAL 100)
      set(out "${_svg_root}/${base}")
    else()
      set(out "${_svg_root}/${base}@${scale}.png")
    endif()
    add_custom_command(OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
      COMMAND "${VELMORA_RSVG_CONVERT}" --zoom "${whole}.${part}" --format png --output "${out}" "${svg}"
      DEPENDS "${svg}"
      COMMENT "Rendering ${base} at ${scale} %"
      VERBATIM)
    list(APPEND outputs "${out}")
  endforeach()
  set(_svg_outputs ${_svg_outputs} ${outputs} PARENT_SCOPE)
endfunction()

foreach(dir IN LISTS VELMORA_PACKAGE_ROOT_DIRS)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${dir}" _generated)
  if(_generated)
    continue()
  endif()
  file(GLOB_RECURSE _svgs CONFIGURE_DEPENDS "${dir}/*.svg")
  foreach(svg IN LISTS _svgs)
    file(RELATIVE_PATH rel "${dir}" "${svg}")
    velmora_render_svg("${svg}" "${rel}" FALSE)
  endforeach()
endforeach()
# PNG images the layouts name that are drawn as SVG in resources/svg (the language
# dialog's option images): resources/svg/images/radio.svg gives images/radio.png at
# 100 % and images/radio.png@125.png ... for the other scales.
set(_svg_png_src "${CMAKE_SOURCE_DIR}/resources/svg")
file(GLOB_RECURSE _svg_pngs CONFIGURE_DEPENDS "${_svg_png_src}/*.svg")
foreach(svg IN LISTS _svg_pngs)
  file(RELATIVE_PATH rel "${_svg_png_src}" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" rel "${rel}")
  velmora_render_svg("${svg}" "${rel}" TRUE)
endforeach()

if(_svg_outputs)
  add_custom_command(OUTPUT "${_pkg}/svg-root.stamp"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_pkg}/svg-root.stamp"
    DEPENDS ${_svg_outputs}
    VERBATIM)
  list(APPEND VELMORA_PACKAGE_ROOT_DIRS "${_svg_root}")
  list(APPEND VELMORA_PACKAGE_ROOT_DEPS "${_pkg}/svg-root.stamp")
endif()

# Every SVG of the package comes with its renders, each a PNG of the SVG's size times
# its scale.
if(_svg_outputs AND VELMORA_BUILD_TESTS AND NOT WIN32)
  add_test(NAME velmora_package_svg_renders
    COMMAND "${CMAKE_COMMAND}" "-DBUILDER=${_builder}" "-DZIP=${VELMORA_PACKAGE_ZIP}"
            "-DLAYOUTS=${CMAKE_SOURCE_DIR}/resources/layouts" "-DPNG_SOURCES=${_svg_png_src}"
            "-DSCALES=${VELMORA_SVG_SCALES}"
            "-DWORK_DIR=${CMAKE_BINARY_DIR}/package-test-svg"
            -P "${CMAKE_SOURCE_DIR}/cmake/SvgImagesTest.cmake")
endif()
