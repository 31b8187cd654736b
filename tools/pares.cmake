# cadastros-pares: test peers (file server, lookup service, registration
# query, federal CNPJ page) on loopback, for the tests and for trying the
# program by hand.
add_executable(cadastros-pares
  ${CMAKE_CURRENT_LIST_DIR}/pares/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/http_par.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_arquivos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_consulta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_sefaz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_rfb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_hostil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_publicos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_tabelas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pares/par_camera.cpp
)
target_link_libraries(cadastros-pares PRIVATE cad_protocolo Qt6::Core Qt6::Gui Qt6::Network)
