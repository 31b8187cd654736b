#pragma once
// Compact helpers for the table declarations of tabelas_*.cpp: one short call
// per field, index or derived field, so each table reads like its layout.
#include "data/esquema.h"

namespace decl
{

inline DefCampo campo(const char* nome, TipoCampo tipo, int tamanho = 0, const char* titulo = "")
{
    DefCampo c;
    c.nome = QString::fromUtf8(nome);
    c.tipo = tipo;
    c.tamanho = tamanho;
    c.titulo = QString::fromUtf8(titulo);
    return c;
}

// string N (20 when the layout gives no size)
inline DefCampo T(const char* n, int tam = 20, const char* titulo = "")
{
    return campo(n, TipoCampo::Texto, tam, titulo);
}
// fixed string N
inline DefCampo F(const char* n, int tam)
{
    return campo(n, TipoCampo::TextoFixo, tam);
}
inline DefCampo I(const char* n, const char* titulo = "")
{
    return campo(n, TipoCampo::Inteiro, 0, titulo);
}
inline DefCampo A(const char* n)
{
    return campo(n, TipoCampo::Autoinc);
}
inline DefCampo R(const char* n, const char* titulo = "")
{
    return campo(n, TipoCampo::Real, 0, titulo);
}
inline DefCampo L(const char* n)
{
    return campo(n, TipoCampo::Logico);
}
inline DefCampo D(const char* n)
{
    return campo(n, TipoCampo::Data);
}
inline DefCampo H(const char* n)
{
    return campo(n, TipoCampo::Hora);
}
inline DefCampo DH(const char* n)
{
    return campo(n, TipoCampo::DataHora);
}
inline DefCampo M(const char* n)
{
    return campo(n, TipoCampo::Memo);
}
inline DefCampo G(const char* n)
{
    return campo(n, TipoCampo::Grafico);
}

// A named secondary index; fields in order ('-' prefix = descending).
inline DefIndice X(const char* nome, QStringList campos = {}, bool unico = false)
{
    DefIndice i;
    i.nome = QString::fromUtf8(nome);
    i.campos = campos.isEmpty() ? QStringList{i.nome} : campos;
    i.unico = unico;
    return i;
}

// Lookup: the value of tabela.resultado where tabela.chave_externa = this row's chave_local.
inline DefDerivado Lk(const char* nome, TipoCampo tipo, int tam, const char* tabela, const char* chave_local,
                      const char* chave_externa, const char* resultado, const char* titulo = "")
{
    DefDerivado d;
    d.nome = QString::fromUtf8(nome);
    d.tipo = DefDerivado::Tipo::Lookup;
    d.tipo_valor = tipo;
    d.tamanho = tam;
    d.tabela = QString::fromUtf8(tabela);
    d.chave_local = QString::fromUtf8(chave_local);
    d.chave_externa = QString::fromUtf8(chave_externa);
    d.resultado = QString::fromUtf8(resultado);
    d.titulo = QString::fromUtf8(titulo);
    return d;
}

// Calculated for display; the rule is attached by aplica_regras_exibicao().
inline DefDerivado Calc(const char* nome, TipoCampo tipo = TipoCampo::Texto, int tam = 0,
                        const char* titulo = "")
{
    DefDerivado d;
    d.nome = QString::fromUtf8(nome);
    d.tipo = DefDerivado::Tipo::Calculado;
    d.tipo_valor = tipo;
    d.tamanho = tam;
    d.titulo = QString::fromUtf8(titulo);
    return d;
}

inline DefTabela tabela(const char* nome, QList<DefCampo> campos, QStringList chave = {},
                        QList<DefIndice> indices = {}, QList<DefDerivado> derivados = {},
                        QStringList busca = {}, bool local = false)
{
    DefTabela t;
    t.nome = QString::fromUtf8(nome);
    t.local = local;
    t.campos = std::move(campos);
    t.chave = std::move(chave);
    t.indices = std::move(indices);
    t.derivados = std::move(derivados);
    t.busca_palavras = std::move(busca);
    return t;
}

constexpr TipoCampo tT = TipoCampo::Texto;
constexpr TipoCampo tR = TipoCampo::Real;
constexpr TipoCampo tI = TipoCampo::Inteiro;

} // namespace decl

// Declared by tabelas_*.cpp; esquema.cpp gathers them.
void tabelas_registro(QList<DefTabela>& dados, QList<DefTabela>& locais);
void tabelas_movimento(QList<DefTabela>& dados, QList<DefTabela>& locais);
void tabelas_config(QList<DefTabela>& dados, QList<DefTabela>& locais);
// Attaches the display rules and calculated fields (regras_exibicao.cpp).
void aplica_regras_exibicao(QList<DefTabela>& tabelas);
