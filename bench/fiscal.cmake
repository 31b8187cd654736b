# Fiscal tables: IBPT, CEST and ICMS updates and the NCM list's keystroke.
#   bench_fiscal [--motor sqlite|postgres] [--itens 13000] [--pasta DIR]
if(TARGET cad_fiscal)
  add_executable(bench_fiscal bench_fiscal.cpp)
  target_link_libraries(bench_fiscal PRIVATE cad_bench_comum cad_fiscal)
endif()
