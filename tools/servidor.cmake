# cadastros-servidor: the shop's file server (notes and pictures of the data
# folder for the workstations), hardened for the shop's network.
add_library(cad_servidor_loja STATIC
  ${CMAKE_CURRENT_LIST_DIR}/servidor/regras_servidor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidor/servidor_loja.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidor/pasta_segura.cpp
)
target_include_directories(cad_servidor_loja PUBLIC ${CMAKE_CURRENT_LIST_DIR}/servidor)
target_link_libraries(cad_servidor_loja PUBLIC cad_protocolo Qt6::Core Qt6::Network)

add_executable(cadastros-servidor ${CMAKE_CURRENT_LIST_DIR}/servidor/main.cpp)
target_link_libraries(cadastros-servidor PRIVATE cad_servidor_loja)
set_target_properties(cadastros-servidor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/servidor)
