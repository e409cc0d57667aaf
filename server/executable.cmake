# ledgora-server: the skeleton that opens the data directory and runs the
# listeners of every module. Included by server/CMakeLists.txt.
add_library(ledgora_server_stack STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/local_stack.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stack_options.cpp)
target_include_directories(ledgora_server_stack PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(ledgora_server_stack PUBLIC
  ledgora_server_auth ledgora_server_web ledgora_server_api ledgora_server_updates ledgora_settings)
ledgora_warnings(ledgora_server_stack)

add_executable(ledgora-server ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(ledgora-server PRIVATE ledgora_server_stack)
ledgora_warnings(ledgora-server)

ledgora_test(server_stack_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/stack_options_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/local_stack_test.cpp
  LIBS ledgora_server_stack LABELS integration)
