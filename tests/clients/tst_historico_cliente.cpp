// The client history: its exact lines for a client with sales and
// receivables (reference file), a client without any, and the report built
// on those lines.
#include "fixture_clientes.h"

#include "clients/historico_cliente.h"
#include "clients/relatorios_clientes.h"

#include "comum/erros.h"

#include <QFile>
#include <QTest>

namespace {

const QDate hoje(2025, 6, 15);

void movimento(FixtureClientes& f)
{
    Banco& b = f.banco();
    b.executa(QStringLiteral("insert into funcion (codigo, nome) values (3, 'CARLOS MECANICO')"));
    auto venda = [&b](int numero, int cliente, QDate data, QTime hora, double total, double desconto,
                      double encargos, bool estornado) {
        b.executa(QStringLiteral("insert into cupom (numero, data, hora, codigo, total, desconto, encargos, "
                                 "estornado) values (?,?,?,?,?,?,?,?)"),
                  {numero, data, hora, cliente, total, desconto, encargos, estornado});
    };
    venda(101, 2, QDate(2025, 5, 2), QTime(9, 15, 0), 1234.5, 10, 0, false);
    venda(102, 2, QDate(2025, 5, 3), QTime(10, 0, 0), 999, 0, 0, true);  // reversed
    venda(103, 3, QDate(2025, 5, 4), QTime(11, 0, 0), 50, 0, 0, false);  // another client
    venda(104, 2, QDate(2025, 6, 1), QTime(16, 45, 30), 80, 0, 2.5, false);
    auto item = [&b](int numero, const QString& ref, const QString& descricao, double qtde, double valor,
                     const QString& classe) {
        b.executa(QStringLiteral("insert into cupom1 (numero, ref, descricao, qtde, valor, classe) "
                                 "values (?,?,?,?,?,?)"),
                  {numero, ref, descricao, qtde, valor, classe});
    };
    item(101, QStringLiteral("REF-0001"), QStringLiteral("PARAFUSO SEXTAVADO ZINCADO 10MM X 50MM CAIXA COM 100"),
         2, 12.34, QStringLiteral("GERDAU"));
    item(101, QStringLiteral("TINTA18L"), QStringLiteral("TINTA LÁTEX BRANCA 18 LITROS"), 1.5, 1200,
         QStringLiteral("SUVINIL"));
    item(102, QStringLiteral("NAO-APARECE"), QStringLiteral("ESTORNADO"), 1, 999, QString());
    b.executa(QStringLiteral("insert into cupom3 (numero, codigo, descricao, qtde, valor, funcion) "
                             "values (?,?,?,?,?,?)"),
              {101, 7, QStringLiteral("MÃO DE OBRA D'ÁGUA"), 1, 35.5, 3});
    auto parcela = [&b](const QString& doc, QDate data, double valor, QVariant venc, bool baixado, QVariant dtbaixa,
                        double vlpgto) {
        b.executa(QStringLiteral("insert into cr (codigo, data, documento, valor, vencimento, baixado, dtbaixa, "
                                 "vlpgto) values (2,?,?,?,?,?,?,?)"),
                  {data, doc, valor, venc, baixado, dtbaixa, vlpgto});
    };
    const QVariant sem_data(QMetaType(QMetaType::QDate));
    parcela(QStringLiteral("101/1"), QDate(2025, 5, 2), 400, QDate(2025, 6, 2), true, QDate(2025, 6, 1), 400);
    parcela(QStringLiteral("101/2"), QDate(2025, 5, 2), 400, hoje, false, sem_data, 0);              // due today
    parcela(QStringLiteral("101/3"), QDate(2025, 5, 2), 434.5, hoje.addDays(-1), false, sem_data, 0);  // overdue
    parcela(QStringLiteral("104/1-ACORDO2"), QDate(2025, 6, 1), 82.5, sem_data, false, sem_data, 0);
    parcela(QStringLiteral("ACORDO"), QDate(2025, 6, 1), 10, QDate(2025, 6, 10), true, QDate(2025, 6, 10), 0);
}

} // namespace

class TstHistoricoCliente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void com_vendas_e_parcelas_data() { BancoTeste::motores(); }
    void com_vendas_e_parcelas()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        QStringList linhas;
        try {
            movimento(f);
            linhas = linhas_historico(f.banco(), 2, hoje);
        } catch (const ErroCadastros& e) {
            QFAIL(qPrintable(e.mensagem()));
        }
        const QString obtido = linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
        const QString caminho = QFINDTESTDATA("referencias/historico_cliente.txt");
        if (qEnvironmentVariableIsSet("CADASTROS_GRAVA_REFERENCIAS")) {
            QFile saida(QStringLiteral(CADASTROS_FONTES_TESTE "/referencias/historico_cliente.txt"));
            QVERIFY(saida.open(QIODevice::WriteOnly | QIODevice::Truncate));
            saida.write(obtido.toUtf8());
            QSKIP("referência gravada");
        }
        QFile ref(caminho);
        QVERIFY2(ref.open(QIODevice::ReadOnly), "falta referencias/historico_cliente.txt");
        const QString esperado = QString::fromUtf8(ref.readAll());
        QCOMPARE(obtido.split(QLatin1Char('\n')), esperado.split(QLatin1Char('\n')));
    }

    void sem_movimento()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        const QStringList l = linhas_historico(f.banco(), 5, hoje);
        QCOMPARE(l.at(0), QStringLiteral("H I S T O R I C O   D E   C L I E N T E"));
        QCOMPARE(l.at(7), QStringLiteral("====== ========== ======== =============="));
        QCOMPARE(l.at(8), QStringLiteral("Valor total das vendas -->           0,00"));
        QCOMPARE(l.at(11), QStringLiteral("PARCELAMENTO DAS VENDAS"));
        QCOMPARE(l.at(15), l.at(12));  // the closing separator right after the titles
        QCOMPARE(l.at(16), QStringLiteral("      Valor Recebido  -->          0,00"));
        QCOMPARE(l.size(), 21);
    }

    // The report prints the lines under the company heading with its title.
    void relatorio()
    {
        FixtureClientes f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        movimento(f);
        const QStringList linhas = linhas_historico(f.banco(), 2, hoje);
        CarimboRelatorio c{hoje, QTime(10, 0), QString()};
        const Documento doc = documento_historico(le_dados_empresa(f.banco()),
                                                  QStringLiteral("HISTÓRICO DE CLIENTE - 2 JOAO SILVA"), linhas, c);
        const QStringList textos = doc.textos();
        QVERIFY(textos.contains(QStringLiteral("HISTÓRICO DE CLIENTE - 2 JOAO SILVA")));
        QVERIFY(textos.contains(QStringLiteral("LOJA MODELO")));
        QVERIFY(textos.contains(QStringLiteral("COMPRAS DO CLIENTE")));
        QCOMPARE(doc.tamanho, Documento::a4());
    }
};

QTEST_GUILESS_MAIN(TstHistoricoCliente)
#include "tst_historico_cliente.moc"
