#pragma once
// "Exportar CSV ( Excel)" of the client list: the grid as it is filtered and
// ordered, through the program's CSV export.
class QTableView;

// Asks for the file name through the seam; cancelling writes nothing.
void exporta_grade_clientes(QTableView* grade);
