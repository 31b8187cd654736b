// Supplier invoice import benchmark: a 990-item NF-e (the layout's largest)
// read from its XML, matched against the catalogue (a third of the items by
// the supplier's remembered code, a third by bar code, a third new, whose
// GTINs are also looked for in the four complementary references, which
// have no index) and put in the review window's grid model; then written
// (new products through the editor's save, costs and prices, remembered
// codes, supplier, purchase and stock). Target: read + match + model
// <= 1 s, writing <= 3 s.
//
//   bench_importa_nfe [--motor sqlite|postgres] [--produtos N] [--pasta DIR]
//
// The catalogue is the one bench_busca_produtos generates and keeps
// (SQLite: DIR/produtos_N.db; PostgreSQL: cad_bench_produtos_N); everything
// this benchmark writes is rolled back at the end, so the catalogue stays
// as it was.
#include "banco_bench.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/dialeto.h"
#include "demo.h"
#include "nfe/importa_nfe.h"
#include "nfe/modelo_revisao_nfe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace
{
QString chave_valida(const QString& base43)
{
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (base43.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return base43 + QString::number(dv >= 10 ? 0 : dv);
}

struct ItemBench {
    QString codigo, gtin, descricao;
};

QByteArray nota_xml(const QString& chave, const QList<ItemBench>& itens)
{
    QString x;
    x.reserve(int(itens.size()) * 1200 + 4000);
    x += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                        "versao=\"4.00\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                        "<ide><cUF>35</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>990</nNF>"
                        "<dhEmi>2026-12-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
                        "<emit><CNPJ>11222333000181</CNPJ><xNome>DISTRIBUIDORA DE MEDIDA LTDA</xNome><enderEmit>"
                        "<xLgr>RUA A</xLgr><nro>1</nro><xBairro>CENTRO</xBairro><cMun>3509502</cMun><xMun>CAMPINAS</xMun>"
                        "<UF>SP</UF><CEP>13050000</CEP></enderEmit><IE>110042490114</IE><CRT>3</CRT></emit>"
                        "<dest><CNPJ>77888999000181</CNPJ><xNome>LOJA</xNome></dest>")
             .arg(chave);
    int n = 0;
    for (const ItemBench& i : itens) {
        ++n;
        const bool caixa = n % 10 == 0;  // every tenth item comes in boxes of 12
        x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>22021000</NCM>"
                            "<CFOP>5102</CFOP><uCom>%5</uCom><qCom>%6</qCom><vUnCom>%7</vUnCom><vProd>%8</vProd>"
                            "<cEANTrib>%3</cEANTrib><uTrib>UN</uTrib><qTrib>%9</qTrib><vUnTrib>1.00</vUnTrib>"
                            "<vDesc>0.50</vDesc><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
                            "<modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS><vICMS>1.80</vICMS></ICMS00></ICMS>"
                            "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>10.00</vBC><pIPI>5.00</pIPI><vIPI>0.50</vIPI>"
                            "</IPITrib></IPI><PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS>"
                            "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS>"
                            "<vCOFINS>0.76</vCOFINS></COFINSAliq></COFINS></imposto></det>")
                 .arg(n)
                 .arg(i.codigo, i.gtin, i.descricao, caixa ? QStringLiteral("CX") : QStringLiteral("UN"),
                      caixa ? QStringLiteral("2.0000") : QStringLiteral("12.0000"), QStringLiteral("5.0000000000"),
                      caixa ? QStringLiteral("10.00") : QStringLiteral("60.00"),
                      caixa ? QStringLiteral("24.0000") : QStringLiteral("12.0000"));
    }
    x += QStringLiteral("<total><ICMSTot><vProd>1.00</vProd><vNF>1.00</vNF></ICMSTot></total></infNFe></NFe>"
                        "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>1</nProt><cStat>100</cStat>"
                        "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
             .arg(chave);
    return x.toUtf8();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const OpcoesBench o = le_opcoes(
        app.arguments(), QStringLiteral("--produtos"), 1000000,
        QStringLiteral("Mede uma NF-e de 990 itens: leitura do XML, ligação dos itens ao catálogo e modelo da grade da\n"
                       "revisão (meta: 1 s); gravação numa transação (meta: 3 s). O que é gravado é desfeito no fim.\n"));
    try {
        bool novo = false;
        std::unique_ptr<Banco> b = abre_banco_bench(o.motor, QStringLiteral("produtos_%1").arg(o.linhas), o.pasta, novo);
        if (novo) {
            QElapsedTimer t;
            t.start();
            const int n = o.linhas;
            prepara_banco_bench(*b, QStringLiteral("produtos"), [n](Banco& banco) {
                gera_produtos(banco, n, 2026, [](const QString& s) { std::fprintf(stderr, "\r%s", qPrintable(s)); });
                std::fprintf(stderr, "\n");
            });
            std::printf("catálogo gerado: %d produtos em %.1f s\n", n, t.elapsed() / 1000.0);
        }
        Banco& banco = *b;
        const int total = banco.escalar("select count(*) from produtos").toInt();
        std::printf("motor %s, %d produtos\n", qPrintable(banco.dialeto().nome()), total);

        // Everything from here on is undone at the end.
        Transacao desfaz(banco);
        if (banco.escalar("select count(*) from sistema").toInt() == 0)
            banco.executa("insert into sistema (codigo, fantasia, filial) values (1, 'LOJA', 1)");
        const qint64 fornecedor = banco.escalar("select coalesce(max(codigo), 0) + 1 from cliente").toLongLong();
        banco.executa("insert into cliente (codigo, nome, cnpj, cliente, fornecedor) values (?, 'DISTRIBUIDORA', "
                      "'11.222.333/0001-81', ?, ?)",
                      {fornecedor, false, true});
        // 660 products spread over the catalogue: 330 remembered by the
        // supplier's code, 330 found by their bar code.
        const int passo = std::max(1, total / 700);
        QList<QVariantMap> amostra = banco.consulta(
            QStringLiteral("select codigo, barra from produtos where codigo %% %1 = 0 and barra is not null and barra <> '' "
                           "order by codigo limit 660")
                .arg(passo)
                .replace(QLatin1String("%%"), QLatin1String("%")));
        if (amostra.size() < 660)
            throw ErroCadastros(QStringLiteral("O catálogo tem poucos produtos com código de barras (%1).").arg(amostra.size()));
        QList<ItemBench> itens;
        for (int i = 0; i < 990; ++i) {
            ItemBench it;
            it.codigo = QStringLiteral("F%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            it.descricao = QStringLiteral("PRODUTO DE MEDIDA %1 COM DESCRICAO LONGA").arg(i + 1);
            if (i % 3 == 0) {
                const QVariantMap& p = amostra[i / 3 * 2];
                banco.executa("insert into fornecedor_produto (codigo_fornecedor, codigo_no_fornecedor, codigo, fator) "
                              "values (?, ?, ?, 1)",
                              {fornecedor, it.codigo, p.value("codigo")});
                it.gtin = QStringLiteral("SEM GTIN");
            } else if (i % 3 == 1) {
                it.gtin = amostra[i / 3 * 2 + 1].value("barra").toString();
            } else {
                const QString doze = QStringLiteral("7899%1").arg(i + 1, 8, 10, QLatin1Char('0'));
                it.gtin = doze + digito_ean13(doze);
            }
            itens << it;
        }
        const QString chave = chave_valida(QStringLiteral("3526121122233300018155001000000990100000099"));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("nota_990.xml"));
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly))
                throw ErroCadastros(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
            f.write(nota_xml(chave, itens));
        }
        std::printf("nota de %d itens, %lld KB\n", int(itens.size()), QFileInfo(arquivo).size() / 1024);

        OpcoesNfe op;
        op.estoque = true;
        RevisaoNfe rv;
        for (int vez = 1; vez <= 3; ++vez) {
            QElapsedTimer t;
            t.start();
            rv = revisa_nfe(banco, le_arquivo_nfe(arquivo), op, arquivo);
            ModeloRevisaoNfe modelo;
            modelo.define(rv);
            // What the grid asks to show its first screen.
            int celulas = 0;
            for (int l = 0; l < std::min(30, modelo.rowCount()); ++l)
                for (int c = 0; c < modelo.columnCount(); ++c)
                    celulas += modelo.index(l, c).data().isValid() ? 1 : 0;
            const double ms = t.nsecsElapsed() / 1e6;
            int por[5] = {0, 0, 0, 0, 0};
            for (const ItemRevisao& i : rv.itens)
                ++por[int(i.casamento)];
            std::printf("leitura + ligação + modelo (%d): %.0f ms  [fornecedor %d, barra %d, referência %d, novos %d; %d células]\n",
                        vez, ms, por[0], por[1], por[2], por[4], celulas);
        }
        {
            QElapsedTimer t;
            t.start();
            const ResultadoImportacao r = grava_nfe(banco, rv);
            std::printf("gravação (compra e estoque ligados): %.0f ms  [%d novos, %d atualizados]\n", t.nsecsElapsed() / 1e6,
                        r.incluidos, r.atualizados);
        }
        std::printf("memória de pico: %ld MB\n", memoria_pico_mb());
        // `desfaz` rolls everything back here.
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
