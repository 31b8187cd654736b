# Supplier invoice import (on demand):
#   bench_importa_nfe [--motor sqlite|postgres] [--produtos 1000000] [--pasta DIR]
if(TARGET cad_nfe AND TARGET cad_demo)
  add_executable(bench_importa_nfe bench_importa_nfe.cpp)
  target_link_libraries(bench_importa_nfe PRIVATE cad_bench_comum cad_nfe cad_demo)
endif()
