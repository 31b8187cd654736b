# cad_validacao: check digits and display forms of Brazilian documents and
# amounts in words. Qt Core only.
add_library(cad_validacao STATIC
  validacao.cpp
  validacao_ie.cpp
  validacao_extenso.cpp
)
target_link_libraries(cad_validacao PUBLIC cad_comum Qt6::Core)
