# Services and staff: services and their classes, employees and operators
# with their badges, payments and commission rates.
#  cad_pessoal     the logic: searches, saves, payments, commissions and the
#                  report pages (no widgets)
#  cad_pessoal_ui  the windows
if(TARGET cad_clientes)
  add_library(cad_pessoal STATIC
    servicos_pessoal.cpp
    busca_pessoal.cpp
    salva_servico.cpp
    salva_funcionario.cpp
    pagamentos.cpp
    relatorios_pessoal.cpp
  )
  target_link_libraries(cad_pessoal PUBLIC cad_clientes cad_dados cad_servicos cad_validacao cad_relatorios cad_comum)
endif()

if(TARGET cad_pessoal AND TARGET cad_clientes_ui)
  add_library(cad_pessoal_ui STATIC
    controles_pessoal.cpp
    uservicos.cpp
    ucadserv.cpp
    ubuscaserv.cpp
    uclassemo.cpp
    ufunc.cpp
    ufunc_paginas.cpp
    ucadfunc.cpp
    ubuscafunc.cpp
    ubuscacc.cpp
    relatorios_pessoal_ui.cpp
    pessoal_menu.cpp
  )
  target_link_libraries(cad_pessoal_ui PUBLIC cad_pessoal cad_clientes_ui cad_shell cad_servicos_ui cad_relatorios_ui
                                              Qt6::Widgets)
endif()
