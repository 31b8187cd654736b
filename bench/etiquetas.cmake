# Label writers and scale load files (see bench_etiquetas.cpp).
if(TARGET cad_etiquetas)
  add_executable(bench_etiquetas bench_etiquetas.cpp)
  target_link_libraries(bench_etiquetas PRIVATE cad_etiquetas)
endif()
if(TARGET cad_etiquetas AND TARGET cad_bench_comum)
  add_executable(bench_balanca bench_balanca.cpp)
  target_link_libraries(bench_balanca PRIVATE cad_bench_comum cad_etiquetas)
endif()
