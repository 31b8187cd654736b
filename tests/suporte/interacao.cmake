# cad_teste_interacao: the scripted seam. A test creates one InteracaoTeste,
# queues the answers its questions and pickers will get, and reads back every
# message, beep, notice and modal window the code under test produced.
add_library(cad_teste_interacao STATIC
  ${CMAKE_CURRENT_LIST_DIR}/interacao_teste.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interacao_teste.h
)
target_link_libraries(cad_teste_interacao PUBLIC cad_comum Qt6::Widgets Qt6::Test)
target_include_directories(cad_teste_interacao PUBLIC ${CMAKE_SOURCE_DIR}/tests)
