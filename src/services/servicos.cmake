# cad_protocolo: the pieces that need neither the data module nor widgets
# (code page, tag reader, HTTP layer, file-server client and one-shot server,
# lookup service client); the test peers link it too.
add_library(cad_protocolo STATIC
  ${CMAKE_CURRENT_LIST_DIR}/texto_1252.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extrai_tag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chave_loja.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidor_embutido.cpp
  ${CMAKE_CURRENT_LIST_DIR}/servidor_arquivos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consulta_web.cpp
)
target_link_libraries(cad_protocolo PUBLIC Qt6::Core Qt6::Network cad_comum
  $<TARGET_NAME_IF_EXISTS:cad_validacao>)

# cad_servicos: the service module over `dm` (settings, file operations by
# database mode, lookups), registration queries, CSV export and pickers.
add_library(cad_servicos STATIC
  ${CMAKE_CURRENT_LIST_DIR}/udmacbr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogos_arquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exporta_csv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pacote_xml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configura_nfe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consulta_sefaz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/consulta_rfb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/provedores_consulta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_consultas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cadeia_consultas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/planilha_xlsx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/le_planilha.cpp
)
# cad_dados is declared after this folder; the generator expression links it
# once it exists.
target_link_libraries(cad_servicos PUBLIC Qt6::Core Qt6::Network Qt6::Sql cad_comum cad_protocolo
  PkgConfig::XLSXWRITER PkgConfig::LIBZIP
  $<TARGET_NAME_IF_EXISTS:cad_validacao> $<TARGET_NAME_IF_EXISTS:cad_dados>)

# cad_servicos_ui: the public-registry lookup windows and the CSV export of a
# grid as shown.
add_library(cad_servicos_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ubuscacnpjsefaz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uconsultacnpjcaptcha.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exporta_csv_grade.cpp
)
target_link_libraries(cad_servicos_ui PUBLIC cad_servicos Qt6::Widgets $<TARGET_NAME_IF_EXISTS:cad_shell>)
