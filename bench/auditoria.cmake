# The record of changes: save overhead and the audit window's first screen.
#   bench_auditoria [--motor sqlite|postgres] [--registros 1000000] [--pasta DIR]
add_executable(bench_auditoria bench_auditoria.cpp)
target_link_libraries(bench_auditoria PRIVATE cad_bench_comum cad_dados)
