// Hostile text typed through the client windows on both engines: every box
// of the editor, its contact boxes and the filter window. Whatever is typed is
// either stored exactly as the box showed it or refused with a clear message
// before anything is written; the filter matches "%" and "_" literally and
// never changes the database.
#include "fixture_clientes.h"

#include "clients/regras_cliente.h"
#include "clients/ucadcli.h"
#include "clients/ucli.h"
#include "clients/ufiltrocli.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "shell/acesso.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

namespace
{

// 10,000 characters of a piece that holds a lower-case letter (the boxes
// change its case), an apostrophe, an accent, an emoji (two UTF-16 units),
// the two LIKE wildcards, a double quote and a backslash. Nine units a piece,
// so boxes of 40 characters end between the emoji's halves.
QString texto_longo()
{
    const QString peca = QString::fromUtf8("d'Á😀%_\"\\");
    QString t;
    while (t.size() < 10000)
        t += peca;
    return t.left(10000);
}

// Types the text key by key, as a keyboard does: one key event per character
// (an emoji's two halves travel together), so the boxes' input rules apply.
void digita(QWidget* w, const QString& texto)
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

// What a box of the editor shows after the text was typed (or pasted, when
// long) into it: its case, its length (an emoji that does not fit is left out
// whole), no double quote; digits only in the code boxes; digits and ","
// in the limit ("." typed as ","). Empty optional for the date boxes (masks).
std::optional<QString> esperado_digitado(const CaixaCliente& def, const QString& t)
{
    const QString nome = QLatin1String(def.nome);
    if (nome == QLatin1String("edtdtcad") || nome == QLatin1String("edtdtnascim"))
        return std::nullopt;
    QString r;
    if (nome == QLatin1String("edtnumero") || nome == QLatin1String("edtservico") ||
        nome == QLatin1String("edtcod_representante")) {
        for (QChar c : t)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                r += c;
    } else if (nome == QLatin1String("edtlimite")) {
        for (QChar c : t)
            if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(','))
                r += c;
            else if (c == QLatin1Char('.'))
                r += QLatin1Char(',');
    } else if (t.size() > 200) {
        // Pasted: the box takes what fits, then drops the quotes.
        return aplica_caixa(def, inicio(t, def.maximo).remove(QLatin1Char('"')));
    } else {
        r = aplica_caixa(def, QString(t).remove(QLatin1Char('"')));
    }
    return inicio(r, def.maximo);
}

// Upper case without accents: how the filter compares.
QString dobra(const QString& s)
{
    QString r;
    for (QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toUpper();
}

QList<QVariantMap> linhas(Banco& b, const QString& tabela)
{
    return b.consulta(QStringLiteral("select * from %1 order by codigo, nome").arg(tabela));
}

int contador(Banco& b)
{
    return b.escalar(QStringLiteral("select CLI_Numero_sequencial from sistema")).toInt();
}

// The messages a refused save may show: named limits and numbers, never a
// database's own text.
bool recusa_clara(const QString& m)
{
    return m.startsWith(QStringLiteral("O campo \"")) ||
           m == QStringLiteral("Limite de crédito inválido !") ||
           m == QStringLiteral("Código do serviço inválido !") ||
           m == QStringLiteral("Código do representante inválido !");
}

// The text columns of `cliente` the editor writes, by box.
QList<const CaixaCliente*> caixas_de_texto()
{
    QList<const CaixaCliente*> r;
    for (const CaixaCliente& c : caixas_cliente()) {
        const QString campo = QLatin1String(c.campo);
        if (campo.isEmpty() || campo == QLatin1String("codigo") || campo == QLatin1String("id") ||
            campo == QLatin1String("datacadastro") || campo == QLatin1String("dtnascim") ||
            campo == QLatin1String("limite") || campo == QLatin1String("servico_codigo") ||
            campo == QLatin1String("codigo_representante"))
            continue;
        r << &c;
    }
    return r;
}

} // namespace

class TstHostilJanelas : public QObject
{
    Q_OBJECT

    // Rows engine x hostile text.
    static void hostis(bool com_modo)
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("novo");
        const QList<QPair<const char*, QString>> textos = {
            {"apostrofos", QString::fromUtf8("D'ÁVILA ''")},
            {"aspas_barra", QStringLiteral("\"ASPAS\" \\BARRA")},
            {"curingas", QStringLiteral("100% _OFF_")},
            {"injecao", QStringLiteral("'); DELETE FROM cliente; --")},
            {"acentos_emoji", QString::fromUtf8("AÇÃO ÜBER ñ 😀")},
            {"longo", texto_longo()},
            {"algarismos", QStringLiteral("999999999")},
        };
        for (const char* motor : {"sqlite", "postgres"})
            for (const auto& [nome, texto] : textos)
                for (bool novo : com_modo ? QList<bool>{true, false} : QList<bool>{false})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1/%2%3").arg(QLatin1String(motor), QLatin1String(nome),
                                                      com_modo ? (novo ? "/novo" : "/existente") : "")))
                        << QString::fromLatin1(motor) << texto << novo;
    }

    // Puts the text into a box: typed key by key, or pasted when long (a
    // paste goes through the box's rules as typing does).
    static void entra(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->clear();
        if (texto.size() > 200) {
            QApplication::clipboard()->setText(texto);
            e->paste();
        } else {
            digita(e, texto);
        }
    }

private Q_SLOTS:
    void init() { operador().pedirsenha = false; }

    void editor_data() { hostis(true); }
    // Every enabled box of the editor's main area and the notes memo take the
    // text; the save either writes exactly what the boxes show or refuses
    // with a clear message and writes nothing.
    void editor()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(bool, novo);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Banco& b = f.banco();
        const QList<QVariantMap> antes = linhas(b, QStringLiteral("cliente"));
        const int contador_antes = contador(b);
        const int codigo = novo ? contador_antes + 1 : 4;
        if (!novo) {
            Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
            tblcli.abre();
            QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 4));
        }
        Tfrmcadcli janela;
        janela.novo = novo;
        mostra(janela);

        const bool longo = texto.size() > 200;
        for (const CaixaCliente& def : caixas_cliente()) {
            QLineEdit* e = janela.caixa(QLatin1String(def.nome));
            if (!e || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(&janela) ||
                janela.pgc->isAncestorOf(e))
                continue;
            entra(e, texto);
            if (const auto esperado = esperado_digitado(def, texto))
                QVERIFY2(
                    e->text() == *esperado,
                    qPrintable(
                        QStringLiteral("%1: [%2] [%3]").arg(QLatin1String(def.nome), e->text(), *esperado)));
        }
        // The limit shows the amount typed, rewritten as money.
        const QString limite_digitado =
            *esperado_digitado(*caixa_cliente(QStringLiteral("edtlimite")), texto);
        janela.caixa(QStringLiteral("edtnome"))->setFocus();
        QCOMPARE(valor_do_texto(janela.caixa(QStringLiteral("edtlimite"))->text()),
                 limite_digitado.isEmpty() ? 0.0 : valor_do_texto(limite_digitado));
        // Leaving the last box runs its exit processing too.
        janela.caixa(QStringLiteral("edtnome"))->setFocus();
        janela.edtobs->setFocus();
        janela.edtobs->clear();
        if (longo) {
            QApplication::clipboard()->setText(texto);
            janela.edtobs->paste();
            QCOMPARE(janela.edtobs->toPlainText(), texto);
        } else
            digita(janela.edtobs, texto);

        QHash<QString, QString> mostrado;
        for (const CaixaCliente& def : caixas_cliente())
            if (QLineEdit* e = janela.caixa(QLatin1String(def.nome)))
                mostrado.insert(QLatin1String(def.nome), e->text());
        const QString obs = janela.edtobs->toPlainText();
        const int mensagens_antes = seam.mensagens.size();
        janela.btsalva->click();
        const QList<InteracaoTeste::Mensagem> da_salva = seam.mensagens.mid(mensagens_antes);

        const QList<QVariantMap> depois = linhas(b, QStringLiteral("cliente"));
        if (!da_salva.isEmpty()) {
            QVERIFY2(recusa_clara(da_salva.first().texto), qPrintable(da_salva.first().texto));
            QCOMPARE(depois, antes);
            QCOMPARE(contador(b), contador_antes);
            QVERIFY(f.arquivos_obs.isEmpty());
            return;
        }
        // Written: the other rows as they were, this one as the boxes showed it.
        QCOMPARE(depois.size(), antes.size() + (novo ? 1 : 0));
        QCOMPARE(contador(b), novo ? contador_antes + 1 : contador_antes);
        for (const QVariantMap& l : antes)
            if (l.value(QStringLiteral("codigo")).toInt() != codigo)
                QVERIFY(depois.contains(l));
        for (const CaixaCliente* def : caixas_de_texto())
            QVERIFY2(f.campo(codigo, QLatin1String(def->campo)).toString() ==
                         mostrado.value(QLatin1String(def->nome)),
                     def->nome);
        const QDate nasc = data_digitada(mostrado.value(QStringLiteral("edtdtnascim")));
        QCOMPARE(f.campo(codigo, QStringLiteral("dtnascim")).toDate(), nasc);
        QCOMPARE(f.campo(codigo, QStringLiteral("datacadastro")).toDate(),
                 data_digitada(mostrado.value(QStringLiteral("edtdtcad"))));
        QCOMPARE(f.campo(codigo, QStringLiteral("limite")).toDouble(),
                 valor_do_texto(mostrado.value(QStringLiteral("edtlimite"))));
        for (const auto& [campo, caixa] : {std::pair{"servico_codigo", "edtservico"},
                                           std::pair{"codigo_representante", "edtcod_representante"}}) {
            const QString t = mostrado.value(QLatin1String(caixa));
            const QVariant v = f.campo(codigo, QLatin1String(campo));
            if (t.isEmpty())
                QVERIFY(v.isNull());
            else
                QCOMPARE(v.toInt(), t.toInt());
        }
        QCOMPARE(f.arquivos_obs.value(QStringLiteral("obscli_%1.txt").arg(codigo)), obs);
    }

    void limite_grande_data() { BancoTeste::motores(); }
    // A limit of nine digits is shown whole once rewritten as money, and a
    // stored limit that long survives opening and saving the client.
    void limite_grande()
    {
        QFETCH(QString, motor);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        f.banco().executa(QStringLiteral("update cliente set limite = ? where codigo = 2"), {123456789.5});
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.abre();
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 2));
        Tfrmcadcli janela;
        janela.novo = false;
        mostra(janela);
        QLineEdit* limite = janela.caixa(QStringLiteral("edtlimite"));
        QCOMPARE(limite->text(), QStringLiteral("123.456.789,50"));
        janela.caixa(QStringLiteral("edtnome"))->setFocus();
        limite->setFocus();
        janela.caixa(QStringLiteral("edtnome"))->setFocus();
        QCOMPARE(limite->text(), QStringLiteral("123.456.789,50"));
        // Typing cannot make it longer; it can be shortened and typed anew.
        limite->setFocus();
        limite->end(false);
        digita(limite, QStringLiteral("7"));
        QCOMPARE(limite->text(), QStringLiteral("123.456.789,50"));
        limite->selectAll();
        digita(limite, QStringLiteral("9999999999"));
        QCOMPARE(limite->text(), QStringLiteral("999999999"));
        janela.caixa(QStringLiteral("edtnome"))->setFocus();
        QCOMPARE(limite->text(), QStringLiteral("999.999.999,00"));
        QTest::keyClick(limite, Qt::Key_Backspace);
        QCOMPARE(limite->text(), QStringLiteral("999.999.999,0"));
        janela.btsalva->click();
        QVERIFY(seam.mensagens.isEmpty());
        QCOMPARE(f.campo(2, QStringLiteral("limite")).toDouble(), 999999999.0);
    }

    void contatos_data() { hostis(true); }
    // The contact boxes: a new contact (novo) or an existing one edited takes
    // the text in its four boxes; what is written is what they show, and the
    // other contacts stay as they were.
    void contatos()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(bool, novo);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Banco& b = f.banco();
        const QString insere = QStringLiteral(
            "insert into cliente1 (codigo, nome, descricao, telefone, email) values (?,?,?,?,?)");
        b.executa(insere, {2, QStringLiteral("ANA"), QStringLiteral("COMPRAS"), QStringLiteral("1234"),
                           QStringLiteral("ana@loja.com")});
        b.executa(insere, {3, QStringLiteral("BETO"), QString(), QStringLiteral("5678"), QString()});
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        tblcli.abre();
        QVERIFY(tblcli.localiza(QStringLiteral("codigo"), 2));
        Tfrmcadcli janela;
        janela.novo = false;
        mostra(janela);
        QVERIFY(janela.pgc->isVisible());
        if (novo) {
            janela.btnovocontato->click();
        } else {
            QVERIFY(!dm().tabela(QStringLiteral("tblcli1")).vazio());
            janela.btalteracontato->click();
        }
        QCOMPARE(janela.pgc->currentIndex(), 1);

        const QList<QVariantMap> antes = linhas(b, QStringLiteral("cliente1"));
        const char* const caixas[] = {"edtnomecontato", "edtdescricaocontato", "edtfonecontato",
                                      "edtemailcontato"};
        const char* const campos[] = {"nome", "descricao", "telefone", "email"};
        QStringList mostrado;
        for (const char* nome : caixas) {
            QLineEdit* e = janela.caixa(QLatin1String(nome));
            entra(e, texto);
            QVERIFY2(e->text() == *esperado_digitado(*caixa_cliente(QLatin1String(nome)), texto), nome);
            mostrado << e->text();
        }
        janela.btsalvacontato->click();

        const QList<QVariantMap> depois = linhas(b, QStringLiteral("cliente1"));
        if (!seam.mensagens.isEmpty()) {
            QVERIFY2(!seam.ultima_mensagem().contains(QStringLiteral("SQL"), Qt::CaseInsensitive),
                     qPrintable(seam.ultima_mensagem()));
            QCOMPARE(depois, antes);
            return;
        }
        QCOMPARE(janela.pgc->currentIndex(), 0);
        QCOMPARE(depois.size(), antes.size() + (novo ? 1 : 0));
        // The other client's contact is untouched; a new contact keeps the old one.
        for (const QVariantMap& l : antes)
            if (novo || l.value(QStringLiteral("codigo")).toInt() == 3)
                QVERIFY(depois.contains(l));
        const QList<QVariantMap> do_cliente = b.consulta(
            QStringLiteral("select nome, descricao, telefone, email from cliente1 where codigo = 2"));
        QCOMPARE(do_cliente.size(), novo ? 2 : 1);
        bool achou = false;
        for (const QVariantMap& l : do_cliente) {
            QStringList gravado;
            for (const char* c : campos)
                gravado << l.value(QLatin1String(c)).toString();
            achou |= gravado == mostrado;
        }
        QVERIFY2(achou, qPrintable(mostrado.join(QLatin1Char('|'))));
    }

    void filtro_data() { hostis(false); }
    // Each box of the filter window in turn takes the text: the list shows
    // exactly the rows whose column begins with (or contains) it, "%" and "_"
    // literal, case and accents ignored; nothing in the database changes and
    // "&Limpar filtragem" brings every row back.
    void filtro()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        FixtureClientes f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Banco& b = f.banco();
        // A row holding the text in every searched column, and a decoy that
        // would match only if "%" and "_" were wildcards.
        const QStringList colunas = {
            QStringLiteral("nome"),   QStringLiteral("fantasia"),     QStringLiteral("bairro"),
            QStringLiteral("cidade"), QStringLiteral("uf"),           QStringLiteral("email"),
            QStringLiteral("fone"),   QStringLiteral("naturalidade"), QStringLiteral("contato"),
            QStringLiteral("obs"),    QStringLiteral("referencia")};
        const QList<int> tamanhos = {80, 60, 30, 30, 2, 60, 50, 40, 40, 100000, 60};
        QString isca = texto;
        isca.replace(QLatin1Char('%'), QLatin1Char('X')).replace(QLatin1Char('_'), QLatin1Char('Y'));
        // The hostile row's representative is the code "100% _OFF_" types.
        for (const auto& [codigo, valor] : {std::pair{10, texto}, std::pair{11, isca}}) {
            QVariantList valores{codigo};
            for (int i = 0; i < colunas.size(); ++i)
                valores << inicio(valor, tamanhos[i]);
            b.executa(QStringLiteral("insert into cliente (codigo,%1) values (?%2)")
                          .arg(colunas.join(QLatin1Char(',')), QStringLiteral(",?").repeated(colunas.size())),
                      valores);
        }
        b.executa(QStringLiteral("update cliente set codigo_representante = 100 where codigo = 10"));
        const QList<QVariantMap> antes = linhas(b, QStringLiteral("cliente"));
        const QStringList expressao = {"nome",     "fantasia", "contato", "pagina",      "profissao",
                                       "endereco", "bairro",   "cidade",  "fone",        "email",
                                       "cnpj",     "ie",       "im",      "obs",         "referencia",
                                       "pai",      "mae",      "conjuge", "naturalidade"};

        struct Caixa {
            const char* nome;
            const char* coluna; // "" = the expression over every column
            char modo;          // 'i' begins with, 'c' contains, '=' the same code
        };
        const Caixa caixas[] = {
            {"edtnome", "nome", 'i'},       {"edtfantasia", "fantasia", 'i'},
            {"edtbairro", "bairro", 'i'},   {"edtcidade", "cidade", 'i'},
            {"edtuf", "uf", 'i'},           {"edtemail", "email", 'c'},
            {"edtfone", "fone", 'c'},       {"edtprofissao", "naturalidade", 'i'},
            {"edtcontato", "contato", 'c'}, {"edtobs", "obs", 'c'},
            {"edtbusca", "", 'c'},          {"edtcod_representante", "codigo_representante", '='},
        };
        Tfrmcli lista;
        lista.show();
        Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
        for (const Caixa& c : caixas) {
            QString mostrado;
            seam.ao_abrir([&](QDialog* d) {
                auto* janela = qobject_cast<Tfrmfiltro*>(d);
                QVERIFY(janela);
                QLineEdit* e = janela->caixa(QLatin1String(c.nome));
                entra(e, texto);
                mostrado = e->text();
                janela->btaplica->click();
            });
            lista.btfiltro->click();
            QVERIFY2(seam.mensagens.isEmpty(), qPrintable(seam.ultima_mensagem()));
            // Only the code box may end up empty (no digit typed): no condition.
            QVERIFY2(!mostrado.isEmpty() || c.modo == '=', c.nome);

            QSet<int> esperado;
            for (const QVariantMap& l : antes) {
                QString valor;
                if (*c.coluna)
                    valor = l.value(QLatin1String(c.coluna)).toString();
                else
                    for (const QString& col : expressao)
                        valor += l.value(col).toString();
                bool passa = false;
                if (c.modo == '=')
                    passa = mostrado.isEmpty() ||
                            (!valor.isEmpty() && valor.toLongLong() == mostrado.toLongLong());
                else if (c.modo == 'i')
                    passa = dobra(valor).startsWith(dobra(mostrado));
                else
                    passa = dobra(valor).contains(dobra(mostrado));
                if (passa)
                    esperado << l.value(QStringLiteral("codigo")).toInt();
            }
            QSet<int> visto;
            for (tblcli.primeiro(); !tblcli.fim(); tblcli.proximo())
                visto << tblcli.valor(QStringLiteral("codigo")).toInt();
            QVERIFY2(visto == esperado, c.nome);
            QCOMPARE(lista.edtqtde->text(), QString::number(esperado.size()));
            QCOMPARE(linhas(b, QStringLiteral("cliente")), antes);
        }
        seam.ao_abrir([](QDialog* d) { qobject_cast<Tfrmfiltro*>(d)->btlimpa->click(); });
        lista.btfiltro->click();
        QCOMPARE(tblcli.quantidade(), antes.size());
        QCOMPARE(lista.edtqtde->text(), QString::number(antes.size()));
    }
};

QTEST_MAIN(TstHostilJanelas)
#include "tst_hostil_janelas.moc"
