# Labels and scales.
#  cad_etiquetas     label writers (own dialect, PPLA, PPLB, ZPL II, EPL2),
#                    raw print jobs, settings files, scale export and the
#                    scales' load files (no widgets)
#  cad_etiquetas_ui  the label window, the preview and the scale window
if(TARGET cad_produtos AND TARGET cad_dados AND TARGET cad_servicos)
  add_library(cad_etiquetas STATIC
    valores_etiqueta.cpp
    escritor_proprio.cpp
    linguagens_etiqueta.cpp
    paginas_codigo.cpp
    impressao_raw.cpp
    etiquetas.cpp
    balancas.cpp
    cargas_balanca.cpp
    etiquetas_graficas.cpp
    previa_etiqueta.cpp
  )
  target_include_directories(cad_etiquetas PRIVATE ${CUPS_INCLUDE})
  target_link_libraries(cad_etiquetas PUBLIC cad_produtos cad_dados cad_servicos cad_validacao cad_comum PRIVATE ${CUPS_LIB})
endif()

if(TARGET cad_etiquetas AND TARGET cad_shell AND TARGET cad_relatorios_ui AND TARGET cad_clientes_ui)
  add_library(cad_etiquetas_ui STATIC
    uetiquetadora.cpp
    ubalancas.cpp
    etiquetas_menu.cpp
  )
  target_link_libraries(cad_etiquetas_ui PUBLIC cad_etiquetas cad_shell cad_relatorios_ui cad_clientes_ui Qt6::Widgets)
endif()
