#pragma once
// Registers every report the command knows.
void registra_relatorios_do_programa();
