# Builds the UI (npm run build -> build/) when its sources change and turns the
# output into the asset table source ${LEDGORA_ASSET_TABLE_CPP}.
set(LEDGORA_UI_OUT "${CMAKE_SOURCE_DIR}/build")
set(LEDGORA_UI_STAMP "${CMAKE_BINARY_DIR}/ui-build.stamp")
set(LEDGORA_ASSET_TABLE_CPP "${CMAKE_BINARY_DIR}/generated/asset_table.cpp")

file(GLOB_RECURSE _ui_sources CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/ui/*.ts" "${CMAKE_SOURCE_DIR}/ui/*.js" "${CMAKE_SOURCE_DIR}/ui/*.svelte"
  "${CMAKE_SOURCE_DIR}/ui/*.css" "${CMAKE_SOURCE_DIR}/ui/*.html" "${CMAKE_SOURCE_DIR}/ui/static/*")
list(FILTER _ui_sources EXCLUDE REGEX "\\.test\\.ts$")

find_program(NPM npm REQUIRED)
add_custom_command(
  OUTPUT "${LEDGORA_UI_STAMP}"
  COMMAND ${CMAKE_COMMAND} -E env LEDGORA_PROFILE=${LEDGORA_PROFILE} ${NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch "${LEDGORA_UI_STAMP}"
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  DEPENDS ${_ui_sources} "${CMAKE_SOURCE_DIR}/package.json" "${CMAKE_SOURCE_DIR}/svelte.config.js"
          "${CMAKE_SOURCE_DIR}/vite.config.ts" "${LEDGORA_SETTINGS_FILE}"
  COMMENT "Building the UI"
  VERBATIM)

add_custom_command(
  OUTPUT "${LEDGORA_ASSET_TABLE_CPP}"
  COMMAND embed_assets "${LEDGORA_UI_OUT}" "${LEDGORA_ASSET_TABLE_CPP}"
  DEPENDS "${LEDGORA_UI_STAMP}" embed_assets
  COMMENT "Embedding the UI build"
  VERBATIM)
