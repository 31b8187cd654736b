#pragma once
// Input rules of the client editor that need no widget: the boxes and their
// limits, the exit processing, the CPF/CNPJ and state-registration checks and
// the EAN-13 client identifier. The editor window calls these; tests call them
// directly.
#include <QDate>
#include <QList>
#include <QString>

// One box of the client editor: its control name, the `cliente` field it
// edits, its maximum length and its case.
struct CaixaCliente {
    const char* nome;    // objectName of the box
    const char* campo;   // field of `cliente` ("" when the box edits none)
    const char* rotulo;  // label shown beside the box (and named in messages)
    int maximo;          // characters the box accepts
    bool minusculas;     // lower-case box (e-mails, page); the others are upper-case
};
// Every text box of the editor's main area, in focus order.
const QList<CaixaCliente>& caixas_cliente();
const CaixaCliente* caixa_cliente(const QString& nome);

// The upper/lower-case rule of a box applied to a text.
QString aplica_caixa(const CaixaCliente& caixa, const QString& texto);

// Common exit processing of the birth date, registration date and limit boxes.
struct DatasLimite {
    QString dtnascim;
    QString dtcad;
    QString limite;
};
// An invalid birth date is emptied, an invalid registration date becomes
// `hoje`, the limit is rewritten as money. A limit that is no number becomes
// 0,00 (the box only lets digits and "," through, so this is pasted text).
void processa_saida(DatasLimite& caixas, const QDate& hoje = QDate::currentDate());
// Whether "F2 - Limitar crédito" follows the limit (checked when > 0).
bool limita_credito(const QString& limite);

// CPF/CNPJ check on leaving the box. Returns false (and leaves `texto` as it
// was) when the document is invalid; on success `texto` holds the formatted
// document. An empty box is valid and left empty.
bool confere_documento(QString& texto);
// Whether the digits of the document make it a company (14 characters).
bool documento_empresa(const QString& cnpj);
// State registration check on leaving the box (companies only). Returns false
// when the registration does not fit the UF; on success `ie` is formatted.
bool confere_ie(QString& ie, const QString& uf, const QString& cnpj);

// The client identifier: "54" + branch (2 digits) + code (8 digits) + the
// EAN-13 check digit.
QString id_cliente(int filial, qint64 codigo);

// The date typed dd/mm/yyyy in a box; an invalid QDate when it is none.
QDate data_digitada(const QString& texto);
