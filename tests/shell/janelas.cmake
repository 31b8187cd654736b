# Tests of the shell windows, the seam and the start-up logic.
cad_teste(tst_interacao_teste ${CMAKE_CURRENT_LIST_DIR}/tst_interacao_teste.cpp LIBS cad_teste_interacao)
cad_teste(tst_convencoes ${CMAKE_CURRENT_LIST_DIR}/tst_convencoes.cpp LIBS cad_shell cad_teste_interacao)
cad_teste(tst_acesso ${CMAKE_CURRENT_LIST_DIR}/tst_acesso.cpp LIBS cad_shell cad_teste_interacao cad_teste_banco)
cad_teste(tst_inicio ${CMAKE_CURRENT_LIST_DIR}/tst_inicio.cpp LIBS cad_shell cad_teste_interacao cad_teste_banco)
cad_teste(tst_principal ${CMAKE_CURRENT_LIST_DIR}/tst_principal.cpp LIBS cad_shell cad_teste_interacao cad_teste_banco)
cad_teste(tst_janelas ${CMAKE_CURRENT_LIST_DIR}/tst_janelas.cpp LIBS cad_shell cad_teste_interacao cad_teste_banco)

# Not a test: the tool that takes the main window's picture for docs/imagens.
add_executable(captura_principal ${CMAKE_CURRENT_LIST_DIR}/captura_principal.cpp)
target_link_libraries(captura_principal PRIVATE cad_shell Qt6::Test)
