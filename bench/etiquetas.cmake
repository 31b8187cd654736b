# Label writers and scale load files (see bench_etiquetas.cpp).
if(TARGET cad_etiquetas)
  add_executable(bench_etiquetas bench_etiquetas.cpp)
  target_link_libraries(bench_etiquetas PRIVATE cad_etiquetas)
endif()
