# Product history, stock totals and mass promotion on a large register.
#   bench_historico [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
if(TARGET cad_produtos AND TARGET cad_bench_comum)
  add_executable(bench_historico bench_historico.cpp)
  target_link_libraries(bench_historico PRIVATE cad_bench_comum cad_produtos)
endif()
# Price list: PDF of 100,000 products, first preview page of the whole catalogue.
#   bench_lista_precos [--motor sqlite|postgres] [--produtos N] --pdf|--preview
if(TARGET cad_produtos AND TARGET cad_bench_comum AND TARGET cad_relatorios_ui)
  add_executable(bench_lista_precos bench_lista_precos.cpp)
  target_link_libraries(bench_lista_precos PRIVATE cad_bench_comum cad_produtos cad_relatorios_ui)
endif()
