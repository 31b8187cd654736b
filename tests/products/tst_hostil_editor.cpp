// Hostile text typed through every box of the product editor on both
// engines: apostrophes, quotes, backslash, "%" and "_", injection-shaped
// text, accents, emoji and 10,000 characters pasted. Each box keeps only what
// its rules let in; a save either refuses with a clear message and writes
// nothing, or stores exactly what the boxes showed (the cleaned texts losing
// only what remove_acentos removes).
#include "fixture_editor.h"

#include "comum/funcoes.h"
#include "products/salva_produto.h"
#include "products/ucadprod.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString texto_longo()
{
    const QString peca = QString::fromUtf8("d'Á😀%_\"\\");
    QString t;
    while (t.size() < 10000)
        t += peca;
    return t.left(10000);
}

// The first n units of a text, never ending between an emoji's halves.
QString inicio(const QString& s, int n)
{
    QString r = s.left(n);
    if (!r.isEmpty() && r.back().isHighSurrogate())
        r.chop(1);
    return r;
}

void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

// What a box shows after the text was typed (or pasted, when long) into it;
// nothing expected for the date masks.
std::optional<QString> esperado_digitado(const CaixaProduto& def, const QString& t)
{
    const bool colado = t.size() > 200;
    QString r;
    switch (def.entrada) {
    case EntradaCaixa::data:
        return std::nullopt;
    case EntradaCaixa::digitos:
        if (colado)
            return QString();  // the paste is refused whole
        for (QChar c : t)
            if (c >= u'0' && c <= u'9')
                r += c;
        return r.left(def.maximo);
    case EntradaCaixa::numero:
        if (colado)
            return QString();
        for (QChar c : t) {
            if (c == u'.')
                c = u',';
            if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-')
                r += c;
        }
        return r.left(def.maximo);
    case EntradaCaixa::sem_aspas:
        if (colado)
            return inicio(t, def.maximo).remove(QLatin1Char('"')).toUpper();
        return inicio(QString(t).remove(QLatin1Char('"')).toUpper(), def.maximo);
    case EntradaCaixa::qualquer:
        return inicio(colado ? t.left(def.maximo) : t, def.maximo).toUpper();
    }
    return std::nullopt;
}

struct Estado {
    QList<QVariantMap> produtos, estoque;
    int contador = 0;
    bool operator==(const Estado&) const = default;
};
Estado estado(Banco& b)
{
    Estado e;
    e.produtos = b.consulta(QStringLiteral("select * from produtos order by codigo"));
    e.estoque = b.consulta(QStringLiteral("select * from estoque order by numero"));
    e.contador = b.escalar(QStringLiteral("select PROD_Numero_sequencial from sistema")).toInt();
    return e;
}

// The box a refusal names, so the test can empty it and save again.
QString caixa_recusada(const QString& mensagem)
{
    for (int v = 2; v <= 6; ++v)
        if (mensagem == mensagem_validacao(v))
            return v == 5 ? QStringLiteral("edtbarra") : v == 6 ? QStringLiteral("edtncm") : QStringLiteral("?");
    if (!mensagem.startsWith(QStringLiteral("O campo \"")) && !mensagem.startsWith(QStringLiteral("O valor do campo \"")))
        return {};
    const QString rotulo = mensagem.section(u'"', 1, 1);
    for (const CaixaProduto& c : caixas_produto()) {
        if (QString::fromUtf8(c.rotulo) != rotulo)
            continue;
        const bool tipo_certo =
            mensagem.contains(QStringLiteral("caracteres"))
                ? (c.escrita == EscritaCaixa::texto || c.escrita == EscritaCaixa::bruto)
                : mensagem.contains(QStringLiteral("código válido")) ? c.escrita == EscritaCaixa::inteiro
                                                                      : c.escrita == EscritaCaixa::numero;
        if (tipo_certo)
            return QLatin1String(c.nome);
    }
    return {};
}

}  // namespace

class TstHostilEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editor_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("novo");
        const QList<QPair<const char*, QString>> textos = {
            {"apostrofos", QString::fromUtf8("COPO D'ÁGUA 200ML ''")},
            {"aspas_barra", QStringLiteral("3/8\" \"ASPAS\" \\BARRA")},
            {"curingas", QStringLiteral("100% _OFF_ 1.5")},
            {"injecao", QStringLiteral("'); DELETE FROM produtos; --")},
            {"acentos_emoji", QString::fromUtf8("AÇÃO ÜBER ñ 😀 -3,5")},
            {"longo", texto_longo()},
            {"algarismos", QStringLiteral("99999999999999999999")},
        };
        for (const char* motor : {"sqlite", "postgres"})
            for (const auto& [nome, texto] : textos)
                for (bool novo : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2/%3").arg(QLatin1String(motor), QLatin1String(nome),
                                                                             novo ? "novo" : "existente")))
                        << QString::fromLatin1(motor) << texto << novo;
    }
    void editor()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(bool, novo);
        FixtureEditor fx(motor);
        FIXTURE_OU_PULA(fx);
        InteracaoTeste seam;
        Banco& b = fx.banco();
        if (!novo)
            fx.posiciona(3);
        const Estado antes = estado(b);
        Tfrmcadprod j;
        j.define_modo(novo ? ModoEditorProduto::novo : ModoEditorProduto::altera);
        mostra(j);

        const bool longo = texto.size() > 200;
        for (const CaixaProduto& def : caixas_produto()) {
            QLineEdit* e = j.caixa(QLatin1String(def.nome));
            if (!e || !e->isEnabled() || !e->isVisibleTo(&j))
                continue;
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            if (longo) {
                QApplication::clipboard()->setText(texto);
                e->paste();
            } else {
                digita(e, texto);
            }
            if (const auto esperado = esperado_digitado(def, texto))
                QVERIFY2(e->text() == *esperado,
                         qPrintable(QStringLiteral("%1: [%2] [%3]").arg(QLatin1String(def.nome), e->text(), *esperado)));
        }
        j.edtobs->setFocus();
        j.edtobs->clear();
        if (longo) {
            QApplication::clipboard()->setText(texto);
            j.edtobs->paste();
        } else {
            digita(j.edtobs, texto);
        }
        QCOMPARE(j.edtobs->toPlainText(), texto);

        // Save; each refusal must be clear and write nothing. The box it
        // names is emptied and the save tried again, until it is written.
        bool gravou = false;
        for (int tentativa = 0; tentativa < 20 && !gravou; ++tentativa) {
            seam.limpa();
            j.btsalvar->click();
            if (seam.mensagens.isEmpty()) {
                gravou = true;
                break;
            }
            const QString m = seam.mensagens.first().texto;
            const QString caixa = caixa_recusada(m);
            QVERIFY2(!caixa.isEmpty() && caixa != QLatin1String("?"), qPrintable(m));
            QVERIFY(seam.beeps > 0);
            QVERIFY(estado(b) == antes);
            QVERIFY(fx.arquivos_obs.isEmpty());
            QVERIFY(j.isVisible());
            j.caixa(caixa)->clear();
        }
        QVERIFY(gravou);
        QVERIFY(!j.isVisible());

        // Written: the other rows as they were, this one as the boxes showed it.
        const qint64 codigo = j.caixa(QStringLiteral("edtcodigo"))->text().toLongLong();
        QCOMPARE(codigo, novo ? qint64(123) : qint64(3));
        const Estado depois = estado(b);
        QCOMPARE(depois.produtos.size(), antes.produtos.size() + (novo ? 1 : 0));
        for (const QVariantMap& l : antes.produtos)
            if (l.value(QStringLiteral("codigo")).toLongLong() != codigo)
                QVERIFY(depois.produtos.contains(l));
        const FichaProduto mostrado = j.ficha();
        for (const CaixaProduto& def : caixas_produto()) {
            const QString campo = QLatin1String(def.campo);
            if (def.escrita == EscritaCaixa::nenhuma)
                continue;
            const QString t = mostrado.caixas.value(QLatin1String(def.nome));
            const QVariant v = fx.campo(codigo, campo == QLatin1String("similar") ? QStringLiteral("\"similar\"") : campo);
            switch (def.escrita) {
            case EscritaCaixa::texto:
                QVERIFY2(v.toString() == remove_acentos(t), def.nome);
                break;
            case EscritaCaixa::bruto:
                QVERIFY2(v.toString() == t, def.nome);
                break;
            case EscritaCaixa::numero:
                if (campo != QLatin1String("qtde") || fx.pasta.modulo().path().alterar_qtde_produto)
                    QVERIFY2(qFuzzyCompare(1 + v.toDouble(), 1 + valor_sql(numero_caixa(t)).toDouble()), def.nome);
                break;
            case EscritaCaixa::inteiro:
                if (t.isEmpty() && campo != QLatin1String("validade"))
                    QVERIFY2(v.isNull(), def.nome);
                else
                    QVERIFY2(v.toLongLong() == t.toLongLong(), def.nome);
                break;
            case EscritaCaixa::nenhuma:
                break;
            }
        }
        QCOMPARE(fx.campo(codigo, QStringLiteral("produto")).toString(), texto_busca_produto(mostrado));
        QCOMPARE(fx.arquivos_obs.value(QStringLiteral("obsprod_%1.txt").arg(codigo)), texto);
    }
};

QTEST_MAIN(TstHostilEditor)
#include "tst_hostil_editor.moc"
