# Clients and suppliers.
#  cad_clientes     the logic: saving, searches, filters, input rules, history
#                   lines and report pages (no widgets)
#  cad_clientes_ui  the windows
if(TARGET cad_dados AND TARGET cad_servicos AND TARGET cad_validacao AND TARGET cad_relatorios)
  add_library(cad_clientes STATIC
    regras_cliente.cpp
    salva_cliente.cpp
    servicos_clientes.cpp
    busca_clientes.cpp
    filtro_clientes.cpp
    historico_cliente.cpp
    manutencao_clientes.cpp
    obs_registro.cpp
    aniversarios.cpp
    relatorios_clientes.cpp
    relatorios_clientes_registro.cpp
  )
  target_link_libraries(cad_clientes PUBLIC cad_dados cad_servicos cad_validacao cad_relatorios cad_comum)
endif()

if(TARGET cad_clientes AND TARGET cad_shell AND TARGET cad_relatorios_ui AND TARGET cad_servicos_ui)
  add_library(cad_clientes_ui STATIC
    controles.cpp
    ucli.cpp
    ucadcli.cpp
    ubuscacli.cpp
    ubuscacidades.cpp
    ufiltrocli.cpp
    uutilcli.cpp
    uaniversarios.cpp
    uedtobs.cpp
    exporta_clientes.cpp
    relatorios_clientes_ui.cpp
    clientes_menu.cpp
  )
  target_link_libraries(cad_clientes_ui PUBLIC cad_clientes cad_shell cad_servicos_ui cad_relatorios_ui Qt6::Widgets)
endif()
