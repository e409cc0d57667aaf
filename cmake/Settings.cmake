# Reads config/${LEDGORA_PROFILE}.env (KEY=VALUE lines, '#' comments) into
# LEDGORA_SETTING_<KEY> variables and generates ledgora/build_settings.h.
# Paths in *_FILE and *_DIR settings are relative to the repository root.
set(LEDGORA_SETTINGS_FILE "${CMAKE_SOURCE_DIR}/config/${LEDGORA_PROFILE}.env")
if(NOT EXISTS "${LEDGORA_SETTINGS_FILE}")
  message(FATAL_ERROR "No settings file for profile '${LEDGORA_PROFILE}': ${LEDGORA_SETTINGS_FILE}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LEDGORA_SETTINGS_FILE}")

file(STRINGS "${LEDGORA_SETTINGS_FILE}" _lines)
set(_defs "")
foreach(_line IN LISTS _lines)
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "" OR _line MATCHES "^#")
    continue()
  endif()
  if(NOT _line MATCHES "^([A-Z0-9_]+)=(.*)$")
    message(FATAL_ERROR "Bad settings line: ${_line}")
  endif()
  set(_key "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" _value)
  if(_key MATCHES "_(FILE|DIR)$" AND NOT _value STREQUAL "" AND NOT IS_ABSOLUTE "${_value}")
    set(_value "${CMAKE_SOURCE_DIR}/${_value}")
  endif()
  set(LEDGORA_SETTING_${_key} "${_value}")
  string(REPLACE "\\" "\\\\" _escaped "${_value}")
  string(REPLACE "\"" "\\\"" _escaped "${_escaped}")
  string(APPEND _defs "inline constexpr std::string_view k${_key} = \"${_escaped}\";\n")
endforeach()

configure_file("${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in"
               "${CMAKE_BINARY_DIR}/generated/ledgora/build_settings.h" @ONLY)
add_library(ledgora_settings INTERFACE)
target_include_directories(ledgora_settings INTERFACE "${CMAKE_BINARY_DIR}/generated")
