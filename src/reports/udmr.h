#pragma once
// The report data module `dmr`: small in-memory datasets that reports fill
// and read (the lines of line reports, the pre-sale cards, a city list).
// Nothing is stored on disk.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

struct CampoMemoria {
    QString nome;
    QMetaType::Type tipo = QMetaType::QString;
    int tamanho = 0; // texts are cut to this many characters (0: no limit)
};

// An in-memory dataset: named fields, rows appended in order.
class TabelaMemoria
{
public:
    TabelaMemoria(const QString& nome, const QList<CampoMemoria>& campos) : nome_(nome), campos_(campos) {}

    const QString& nome() const { return nome_; }
    const QList<CampoMemoria>& campos() const { return campos_; }

    void esvazia() { linhas_.clear(); }
    // Appends a row; missing fields are null, unknown names are ignored and
    // texts longer than their field are cut, as a fixed-size field keeps them.
    void adiciona(const QVariantMap& valores);
    // Appends a row whose first field is the given text (line buffers).
    void adiciona_linha(const QString& texto);
    int quantidade() const { return int(linhas_.size()); }
    bool vazia() const { return linhas_.isEmpty(); }
    QVariant valor(int linha, const QString& campo) const;
    // Every value of a field, row by row, as text.
    QStringList coluna(const QString& campo) const;

private:
    int indice(const QString& campo) const;
    QString nome_;
    QList<CampoMemoria> campos_;
    QList<QVariantList> linhas_;
};

class Tdmr
{
public:
    Tdmr();
    TabelaMemoria tblcidades;        // codigo, cidade (30), uf (2)
    TabelaMemoria tblrelcli;         // descricao (255): lines of client reports
    TabelaMemoria tbllista;          // descricao (250): lines of printed lists
    TabelaMemoria tblcartaoprevenda; // numero, codigo_barras (20), imagem_qrcode
};

// The module of the program, created on first use.
Tdmr& dmr();
