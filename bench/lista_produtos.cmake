# Product list: marking, unmarking, scrolling with marks and colours, delete.
#   bench_lista_produtos [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
if(TARGET cad_produtos AND TARGET cad_demo)
  add_executable(bench_lista_produtos bench_lista_produtos.cpp)
  target_link_libraries(bench_lista_produtos PRIVATE cad_bench_comum cad_produtos cad_demo)
endif()
