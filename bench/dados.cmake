# What the benchmarks share: their databases, percentiles, peak memory.
add_library(cad_bench_comum STATIC banco_bench.cpp banco_bench.h)
target_include_directories(cad_bench_comum PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(cad_bench_comum PUBLIC cad_dados)

# Product-list benchmark (on demand): bench_busca_produtos --motor sqlite|postgres [--produtos N]
if(TARGET cad_demo)
  add_executable(bench_busca_produtos bench_busca_produtos.cpp)
  target_link_libraries(bench_busca_produtos PRIVATE cad_bench_comum cad_dados cad_demo cad_produtos)
endif()
