#pragma once
// A small product register for the editor tests: a working folder with its
// data module, the company row (company code 7), a few products and groups,
// on either engine. The editor's outside services and the other parts'
// windows are replaced by stand-ins that record what was asked.
#include "banco_teste.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "products/ganchos_produtos.h"
#include "products/localiza_produto.h"
#include "products/servicos_editor.h"

#include <QMap>
#include <QStringList>
#include <QTest>

// Types the text key by key, as a keyboard does: one key event per character
// (an emoji's two halves travel together), so the boxes' input rules apply.
inline void digita(QWidget* w, const QString& texto)
{
    for (int i = 0; i < texto.size(); ++i) {
        QString c = texto.mid(i, 1);
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            c = texto.mid(i++, 2);
        const char32_t u = c.toUcs4().value(0);
        const Qt::Key tecla = u < 0xFFFF ? Qt::Key(QChar(char16_t(u)).toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, tecla, c, Qt::NoModifier);
    }
}

struct FixtureEditor {
    PastaTeste pasta;
    QMap<QString, QString> arquivos_obs;   // notes documents written
    bool falha_obs = false;                // the next notes writes fail
    QList<QStringList> publicados;         // sharing documents sent
    QStringList consultados;               // bar codes asked of the lookup service
    TCadastro_prod resposta_consulta;      // what the lookup service answers
    QStringList pedidos;                   // windows of other parts asked for

    // alterar_qtde: the local setting that lets the editor change the stock.
    explicit FixtureEditor(const QString& motor, bool alterar_qtde = true) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        pasta.local().executa(QStringLiteral("update path set alterar_qtde_produto = ?"), {alterar_qtde});
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into sistema (fantasia, codigo, cnpj, desc_compl1_prod, desc_compl2_prod, "
                                 "PROD_Numero_sequencial) values (?,?,?,?,?,?)"),
                  {QStringLiteral("LOJA MODELO"), 7, QStringLiteral("11.222.333/0001-81"), QStringLiteral("COR"),
                   QStringLiteral("TAMANHO"), 122});
        // 1: a product with a real GTIN; 2: a scale product of the same
        // similar group; 3: one with references of every kind.
        produto(1, QStringLiteral("PARAFUSO SEXTAVADO"), QStringLiteral("7891234567895"), QStringLiteral("PS-10"),
                QStringLiteral("000045"), 12);
        produto(2, QStringLiteral("PORCA SEXTAVADA"), QStringLiteral("2000001000009"), QStringLiteral("PC-10"),
                QStringLiteral("000045"), 5);
        produto(3, QStringLiteral("ARRUELA LISA"), QString(), QStringLiteral("AR-3"), QStringLiteral("000077"), 0);
        b.executa(QStringLiteral("update produtos set ref1 = ?, ref2 = ?, custo = 10, venda = 13 where codigo = 3"),
                  {QStringLiteral("R1-ARR"), QStringLiteral("3/8 ")});
        grupo(1, QStringLiteral("PARAFUSOS"));
        grupo(2, QStringLiteral("PORCAS"));
        grupo(3, QStringLiteral("PORTAS"));
        grupo(4, QStringLiteral("100% ALGODAO"));

        ServicosEditorProduto& s = servicos_editor_produto();
        s.le_obs = [this](const QString& arquivo) { return arquivos_obs.value(arquivo); };
        s.grava_obs = [this](const QString& texto, const QString& arquivo) {
            if (falha_obs)
                return false;
            arquivos_obs.insert(arquivo, texto);
            return true;
        };
        s.consulta_produto = [this](const QString& barra) {
            consultados << barra;
            return resposta_consulta;
        };
        s.publica_produto = [this](const QStringList& linhas) { publicados << linhas; };
        GanchosProdutos& g = ganchos_produtos();
        g.acha_ncm = [this](const QString& ncm) {
            pedidos << QStringLiteral("acha_ncm ") + ncm;
            return ncm == QLatin1String("73181500") ? ncm : QString();
        };
        g.sugestao_cest = [this](QWidget*, const QString& ncm) {
            pedidos << QStringLiteral("cest ") + ncm;
            return ncm == QLatin1String("73181500") ? QStringLiteral("0101400") : QString();
        };
        g.busca_ncm = [this](QWidget*) {
            pedidos << QStringLiteral("busca_ncm");
            return QStringLiteral("73181500");
        };
        g.edita_ncm = [this](QWidget*, const QString& ncm) {
            pedidos << QStringLiteral("edita_ncm ") + ncm;
            return ncm;
        };
        g.busca_anp = [this](QWidget*) {
            pedidos << QStringLiteral("busca_anp");
            return QStringLiteral("210203001");
        };
        g.abre_etiquetas = [this](QWidget*) {
            pedidos << QStringLiteral("etiquetas ") +
                           dm().tabela(QStringLiteral("tblprod")).valor(QStringLiteral("codigo")).toString();
        };
        g.abre_historico = [this](QWidget*, const CabecalhoHistorico& c) {
            pedidos << QStringLiteral("historico %1 %2 %3").arg(c.codigo, c.descricao, c.estoque);
        };
    }
    ~FixtureEditor()
    {
        restaura_servicos_editor_produto();
        restaura_ganchos_produtos();
    }

    bool pronto() const { return pasta.pronto(); }
    Banco& banco() { return pasta.modulo().dbdados(); }

    void produto(int codigo, const QString& descricao, const QString& barra, const QString& ref,
                 const QString& similar, double qtde)
    {
        banco().executa(QStringLiteral("insert into produtos (codigo, descricao, barra, ref, \"similar\", qtde, un, "
                                       "custo, venda) values (?,?,?,?,?,?,?,?,?)"),
                        {codigo, descricao, barra.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : barra, ref,
                         similar, qtde, QStringLiteral("UN"), 8.0, 10.0});
    }
    void grupo(int codigo, const QString& descricao)
    {
        banco().executa(QStringLiteral("insert into grupos (codigo, descricao) values (?,?)"), {codigo, descricao});
    }

    // One column of one product (null when there is no such product).
    QVariant campo(qint64 codigo, const QString& coluna)
    {
        const QList<QVariantMap> r = banco().consulta(
            QStringLiteral("select %1 from produtos where codigo = ?").arg(coluna), {codigo});
        return r.isEmpty() ? QVariant() : r.first().value(coluna.toLower().remove(QLatin1Char('"')));
    }
    int quantos(const QString& tabela)
    {
        return banco().escalar(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }
    // Leaves `tblprod` on a product, as the list does before "ENTER - Alterar".
    void posiciona(qint64 codigo)
    {
        Cursor& tblprod = dm().tabela(QStringLiteral("tblprod"));
        tblprod.fecha();
        tblprod.setFiltros(Condicao(), false);
        tblprod.setIndice(QString());
        tblprod.abre();
        tblprod.localiza_chave({codigo});
    }
};

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo()));                                                                     \
    } while (0)
