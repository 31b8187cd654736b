#pragma once
// CSV export of a grid as the person sees it: its visible columns in their
// on-screen order.
class QTableView;

void exporta_csv(const QTableView& grade);
