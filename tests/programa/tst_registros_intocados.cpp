// A record opened in its editor and saved without a single key changes
// nothing: not a field, not a row of the record of changes. Every record of
// a small demo shop (the products, the payment forms, the clients) goes
// through its editor on both engines; the demo data obeys the editors' own
// rules, so none of them may be refused either.
#include "banco_teste.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "demo.h"
#include "operacoes.h"
#include "suporte/interacao_teste.h"

#include "clients/servicos_clientes.h"
#include "clients/ucadcli.h"
#include "fiscal/uformas.h"
#include "products/ganchos_produtos.h"
#include "products/servicos_editor.h"
#include "products/ucadprod.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// A demo shop in a working folder: company row, seeds, payment forms,
// products and clients as `cadastros-admin demo` makes them.
struct LojaDemo {
    PastaTeste pasta;
    explicit LojaDemo(const QString& motor, int produtos = 80, int clientes = 25) : pasta(motor)
    {
        if (!pasta.pronto())
            return;
        Banco& b = pasta.dados().banco();
        semeia(b);
        gera_apoio(b, 2026);
        gera_produtos(b, produtos, 2026);
        gera_clientes(b, clientes, 2026);
        ajusta_contadores(b);
        pasta.cria_dm();
        // The notes live on the file server; here every record has none.
        ServicosEditorProduto& s = servicos_editor_produto();
        s.le_obs = [](const QString&) { return QString(); };
        s.grava_obs = [](const QString&, const QString&) { return true; };
        s.publica_produto = [](const QStringList&) {};
        s.consulta_produto = [](const QString&) { return TCadastro_prod(); };
        ServicosClientes& c = servicos_clientes();
        c.le_obs = [](const QString&) { return QString(); };
        c.grava_obs = [](const QString&, const QString&) { return true; };
    }
    ~LojaDemo()
    {
        restaura_servicos_editor_produto();
        restaura_servicos_clientes();
    }
    Banco& banco() { return dm().dbdados(); }
    int registros_de_mudanca()
    {
        return banco().escalar(QStringLiteral("select count(*) from auditoria")).toInt();
    }
    // The rows of the record of changes written after `antes`, readable.
    QString novos_registros(int antes)
    {
        FiltroAuditoria f;
        f.limite = registros_de_mudanca() - antes;
        QStringList r;
        for (const RegistroAuditoria& a : consulta_auditoria(banco(), f))
            r << a.tabela + QLatin1Char(' ') + a.chave + QStringLiteral(": ") + a.resumo();
        return r.join(QLatin1String(" | "));
    }
    QList<qint64> codigos(const QString& tabela)
    {
        QList<qint64> r;
        for (const QVariantMap& l :
             banco().consulta(QStringLiteral("select codigo from %1 order by codigo").arg(tabela)))
            r << l.value(QStringLiteral("codigo")).toLongLong();
        return r;
    }
};

// Puts a shared cursor on one record, as a list does before "ENTER - Alterar".
void posiciona(const QString& cursor, qint64 codigo)
{
    Cursor& c = dm().tabela(cursor);
    c.fecha();
    c.setFiltros(Condicao(), false);
    c.setIndice(QString());
    c.abre();
    QVERIFY(c.localiza_chave({codigo}));
}

} // namespace

class tst_registros_intocados : public QObject {
    Q_OBJECT

private slots:
    void produtos_data() { BancoTeste::motores(); }
    void produtos()
    {
        QFETCH(QString, motor);
        LojaDemo loja(motor);
        if (!loja.pasta.pronto())
            QSKIP(qPrintable(loja.pasta.motivo()));
        InteracaoTeste seam;
        const QList<qint64> codigos = loja.codigos(QStringLiteral("produtos"));
        QVERIFY(codigos.size() >= 80);
        for (qint64 codigo : codigos) {
            posiciona(QStringLiteral("tblprod"), codigo);
            const int antes = loja.registros_de_mudanca();
            Tfrmcadprod j;
            j.define_modo(ModoEditorProduto::altera);
            j.show();
            QCOMPARE(j.caixa(QStringLiteral("edtcodigo"))->text().toLongLong(), codigo);
            j.btsalvar->click();
            QVERIFY2(seam.mensagens.isEmpty(), qPrintable(QStringLiteral("produto %1: %2")
                                                               .arg(codigo)
                                                               .arg(seam.textos().join(QLatin1String(" / ")))));
            QCOMPARE(j.result(), int(QDialog::Accepted));
            QVERIFY2(loja.registros_de_mudanca() == antes,
                     qPrintable(QStringLiteral("produto %1: %2").arg(codigo).arg(loja.novos_registros(antes))));
        }
    }

    void formas_data() { BancoTeste::motores(); }
    void formas()
    {
        QFETCH(QString, motor);
        LojaDemo loja(motor, 1, 1);
        if (!loja.pasta.pronto())
            QSKIP(qPrintable(loja.pasta.motivo()));
        InteracaoTeste seam;
        const QList<qint64> codigos = loja.codigos(QStringLiteral("formas"));
        QVERIFY(codigos.size() >= 7);
        Tfrmformas j;
        j.show();
        Cursor& tblformas = dm().tabela(QStringLiteral("tblformas"));
        for (qint64 codigo : codigos) {
            QVERIFY(tblformas.localiza(QStringLiteral("codigo"), codigo));
            const int antes = loja.registros_de_mudanca();
            const QVariantMap guardada = loja.banco().consulta(
                QStringLiteral("select * from formas where codigo = ?"), {codigo}).value(0);
            j.altera();
            // The stored shortcut is shown as it is, digits included.
            QCOMPARE(j.edtatalho->text(), guardada.value(QStringLiteral("atalho")).toString().trimmed());
            j.btsalvar->click();
            QVERIFY2(seam.mensagens.isEmpty(), qPrintable(seam.textos().join(QLatin1String(" / "))));
            QVERIFY2(loja.registros_de_mudanca() == antes,
                     qPrintable(QStringLiteral("forma %1: %2").arg(codigo).arg(loja.novos_registros(antes))));
            QCOMPARE(loja.banco().consulta(QStringLiteral("select * from formas where codigo = ?"), {codigo}).value(0),
                     guardada);
        }
        // A digit typed as the shortcut is kept and saved.
        QVERIFY(tblformas.localiza(QStringLiteral("codigo"), codigos.first()));
        j.altera();
        j.edtatalho->clear();
        QTest::keyClicks(j.edtatalho, QStringLiteral("9"));
        QCOMPARE(j.edtatalho->text(), QStringLiteral("9"));
        j.btsalvar->click();
        QCOMPARE(loja.banco()
                     .escalar(QStringLiteral("select atalho from formas where codigo = ?"), {codigos.first()})
                     .toString()
                     .trimmed(),
                 QStringLiteral("9"));
    }

    void clientes_data() { BancoTeste::motores(); }
    void clientes()
    {
        QFETCH(QString, motor);
        LojaDemo loja(motor, 1, 25);
        if (!loja.pasta.pronto())
            QSKIP(qPrintable(loja.pasta.motivo()));
        InteracaoTeste seam;
        const QList<qint64> codigos = loja.codigos(QStringLiteral("cliente"));
        QVERIFY(codigos.size() >= 25);
        for (qint64 codigo : codigos) {
            posiciona(QStringLiteral("tblcli"), codigo);
            const int antes = loja.registros_de_mudanca();
            Tfrmcadcli j;
            j.novo = false;
            j.show();
            j.btsalva->click();
            QVERIFY2(seam.mensagens.isEmpty(), qPrintable(QStringLiteral("cliente %1: %2")
                                                               .arg(codigo)
                                                               .arg(seam.textos().join(QLatin1String(" / ")))));
            QVERIFY2(loja.registros_de_mudanca() == antes,
                     qPrintable(QStringLiteral("cliente %1: %2").arg(codigo).arg(loja.novos_registros(antes))));
        }
    }
};

QTEST_MAIN(tst_registros_intocados)
#include "tst_registros_intocados.moc"
