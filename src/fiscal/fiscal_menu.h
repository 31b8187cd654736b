#pragma once
// The fiscal and financial windows in the program: the main menu's "H - NCM",
// "R - Formas de Pagamento", "I - Parcelamentos", "J - Centros de Custos",
// "F - Contas do financeiro" and "A - Dados da Empresa" (their access checks
// are the menu's), and the NCM, CEST and ANP pickers that the product editor
// opens through its hooks (main.cpp joins them).
#include <QString>

class QWidget;

void registra_fiscal();

// The stored NCM text for a typed one (empty: not in `cf`).
QString ncm_cadastrado(const QString& ncm);
// The CEST suggestion for an NCM (opens the CEST choice when several fit).
QString sugestao_cest(QWidget* pai, const QString& ncm);
// The NCM search: the chosen `cf`, empty after ESC.
QString busca_ncm(QWidget* pai);
// The NCM editor on the class with that NCM (nothing when there is none):
// the class's NCM afterwards.
QString edita_ncm(QWidget* pai, const QString& ncm);
// The ANP search: the chosen code, empty after ESC.
QString busca_anp(QWidget* pai);
