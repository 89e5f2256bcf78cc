# The language files of the package (included by cmake/Package.cmake): the language
# file builder turns each translation source resources/lang/<Language>.txt into
# Lang/<Language>/StringResource.lng and one <layout>.lng per layout; the folder it
# writes joins the root of the package. See docs/languages.md.

set(_lang_builder "${_pkg}/velmora_lang_builder")
set(_lang_builder_src "${CMAKE_SOURCE_DIR}/tools/lang_builder/lang_builder.cpp")
add_custom_command(OUTPUT "${_lang_builder}.o"
  COMMAND ${_pkg_launcher} "${VELMORA_HOST_CXX}" -std=c++20 -O1 -Wall -Wextra -Werror -Wno-missing-field-initializers
          -MD -MF "${_lang_builder}.o.d" -c "${_lang_builder_src}" -o "${_lang_builder}.o"
  DEPENDS "${_lang_builder_src}"
  DEPFILE "${_lang_builder}.o.d"
  COMMENT "Compiling the language file builder"
  VERBATIM)
add_custom_command(OUTPUT "${_lang_builder}"
  COMMAND "${VELMORA_HOST_CXX}" "${_lang_builder}.o" -o "${_lang_builder}" -lpugixml
  DEPENDS "${_lang_builder}.o"
  COMMENT "Linking the language file builder"
  VERBATIM)

set(_lang_sources_dir "${CMAKE_SOURCE_DIR}/resources/lang")
file(GLOB _lang_sources CONFIGURE_DEPENDS "${_lang_sources_dir}/*.txt")
set(_lang_root "${_pkg}/lang-root")
add_custom_command(OUTPUT "${_pkg}/lang-root.stamp"
  COMMAND "${_lang_builder}" build --sources "${_lang_sources_dir}" --out "${_lang_root}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${_pkg}/lang-root.stamp"
  DEPENDS "${_lang_builder}" ${_lang_sources}
  COMMENT "Writing the language files"
  VERBATIM)
list(APPEND VELMORA_PACKAGE_ROOT_DIRS "${_lang_root}")
list(APPEND VELMORA_PACKAGE_ROOT_DEPS "${_pkg}/lang-root.stamp")

# English and Simplified Chinese translate every text of the program and its layouts.
if(VELMORA_BUILD_TESTS AND NOT WIN32)
  add_test(NAME velmora_lang_complete
    COMMAND "${_lang_builder}" check --sources "${_lang_sources_dir}"
            --layouts "${CMAKE_SOURCE_DIR}/resources/layouts" --code "${CMAKE_SOURCE_DIR}/src"
            --require English,ChineseSimplified)
endif()
