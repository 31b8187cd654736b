# cad_shell: the main window, the real seam, the dialogs, the window
# conventions, login and access rights, and the start-up sequence.
add_library(cad_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/convencoes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pecas_janela.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_grade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/acesso.cpp
  ${CMAKE_CURRENT_LIST_DIR}/usenha.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ualerta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ualerta2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uaviso.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ubuscaimpressoras.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interacao_real.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uprinc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inicio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uconfigs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uacessos.cpp
)
# The data and service libraries are declared after this folder; link them by
# name once they exist so the windows build while they are being written.
target_link_libraries(cad_shell PUBLIC
  cad_comum Qt6::Widgets Qt6::PrintSupport PkgConfig::SODIUM
  $<TARGET_NAME_IF_EXISTS:cad_dados> $<TARGET_NAME_IF_EXISTS:cad_servicos>)
