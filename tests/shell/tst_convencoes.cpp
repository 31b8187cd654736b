// Window conventions: focus colours, Enter/Up/Down/ESC in edits, the keys and
// double-click of list grids, and money/quantity edits.
#include "shell/convencoes.h"
#include "shell/pecas_janela.h"
#include "suporte/interacao_teste.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A small window as the program builds them: three edits, a memo, a grid and
// the buttons with their keys in the captions.
struct Janela {
    QDialog d;
    QLineEdit* a = new QLineEdit(&d);
    QLineEdit* valor = new QLineEdit(&d);
    QLineEdit* qtde = new QLineEdit(&d);
    QPlainTextEdit* memo = new QPlainTextEdit(&d);
    QTableView* grade = new QTableView(&d);
    QStandardItemModel modelo{3, 2};
    QPushButton* btaltera = new QPushButton("ENTER - Alterar", &d);
    QPushButton* btnovo = new QPushButton("INS - Novo", &d);
    QPushButton* btapaga = new QPushButton("DEL - Apagar", &d);
    QPushButton* btvolta = new QPushButton("ESC - Voltar", &d);
    QPushButton* btf2 = new QPushButton("F2 - Acessos", &d);
    QStringList cliques;

    Janela()
    {
        auto* l = new QVBoxLayout(&d);
        for (QWidget* w : std::initializer_list<QWidget*>{a, valor, qtde, memo, grade, btaltera, btnovo, btapaga,
                                                         btvolta, btf2})
            l->addWidget(w);
        grade->setModel(&modelo);
        for (QPushButton* b : {btaltera, btnovo, btapaga, btvolta, btf2}) {
            b->setAutoDefault(false);
            QObject::connect(b, &QPushButton::clicked, &d, [this, b] { cliques << b->text(); });
        }
        marca_valor(valor);
        marca_qtde(qtde);
        marca_lista(grade);
        aplica_convencoes(&d);
        d.show();
        d.activateWindow();
        QTest::qWaitForWindowActive(&d);
    }
    void foca(QWidget* w)
    {
        w->setFocus();
        QApplication::processEvents();
    }
};
}  // namespace

class TstConvencoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void teclas_nas_edicoes();
    void cores_de_foco();
    void teclas_na_grade_data();
    void teclas_na_grade();
    void duplo_clique_na_grade();
    void valor_e_quantidade();
    void colar_em_valor_data();
    void colar_em_valor();
    void enter_clica_e_botao_por_tecla();
    void alt_alcanca_botao_sem_tecla();
};

void TstConvencoes::teclas_nas_edicoes()
{
    InteracaoTeste seam;
    Janela j;
    j.foca(j.a);
    QTest::keyClick(j.a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), j.valor);
    QTest::keyClick(j.valor, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), j.qtde);
    QTest::keyClick(j.qtde, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), j.valor);
    QVERIFY(j.cliques.isEmpty());
    // ESC in an edit clicks "ESC - Voltar"; in a memo too; Enter in a memo is a new line.
    QTest::keyClick(j.valor, Qt::Key_Escape);
    QCOMPARE(j.cliques, QStringList{"ESC - Voltar"});
    j.foca(j.memo);
    QTest::keyClick(j.memo, Qt::Key_Return);
    QCOMPARE(j.memo->toPlainText(), QString("\n"));
    QTest::keyClick(j.memo, Qt::Key_Escape);
    QCOMPARE(j.cliques.size(), 2);
    QCOMPARE(seam.beeps, 0);
}

void TstConvencoes::cores_de_foco()
{
    Janela j;
    j.foca(j.a);
    QCOMPARE(j.a->palette().color(QPalette::Base), cor_com_foco());
    QCOMPARE(j.valor->palette().color(QPalette::Base), cor_sem_foco());
    QCOMPARE(j.grade->palette().color(QPalette::Base), cor_sem_foco());
    j.foca(j.grade);
    QCOMPARE(j.a->palette().color(QPalette::Base), cor_sem_foco());
    QCOMPARE(j.grade->palette().color(QPalette::Base), cor_com_foco());
}

void TstConvencoes::teclas_na_grade_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("botao");
    QTest::newRow("enter") << int(Qt::Key_Return) << "ENTER - Alterar";
    QTest::newRow("enter do teclado numérico") << int(Qt::Key_Enter) << "ENTER - Alterar";
    QTest::newRow("ins") << int(Qt::Key_Insert) << "INS - Novo";
    QTest::newRow("del") << int(Qt::Key_Delete) << "DEL - Apagar";
    QTest::newRow("esc") << int(Qt::Key_Escape) << "ESC - Voltar";
    QTest::newRow("outra tecla") << int(Qt::Key_F5) << "";
}

void TstConvencoes::teclas_na_grade()
{
    QFETCH(int, tecla);
    QFETCH(QString, botao);
    Janela j;
    j.foca(j.grade);
    QTest::keyClick(j.grade, Qt::Key(tecla));
    QCOMPARE(j.cliques, botao.isEmpty() ? QStringList{} : QStringList{botao});
}

void TstConvencoes::duplo_clique_na_grade()
{
    Janela j;
    const QRect r = j.grade->visualRect(j.modelo.index(1, 0));
    QTest::mouseClick(j.grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(j.grade->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(j.cliques, QStringList{"ENTER - Alterar"});

    // A window whose grid gives the double-click another meaning.
    Janela k;
    marca_lista(k.grade, false);
    QTest::mouseClick(k.grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(k.grade->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(k.cliques.isEmpty());
}

void TstConvencoes::valor_e_quantidade()
{
    InteracaoTeste seam;
    Janela j;
    j.foca(j.valor);
    QTest::keyClicks(j.valor, "1a2x34.5");  // letters refused, "." becomes ","
    QCOMPARE(j.valor->text(), QString("1234,5"));
    j.foca(j.qtde);
    QCOMPARE(j.valor->text(), QString("      1.234,50"));
    QTest::keyClicks(j.qtde, "2.5");
    j.foca(j.a);
    QCOMPARE(j.qtde->text(), QString("         2,500"));
    // A text that is no number stays as typed, with a beep.
    j.valor->setText("1,2,3");
    j.foca(j.valor);
    j.foca(j.a);
    QCOMPARE(j.valor->text(), QString("1,2,3"));
    QCOMPARE(seam.beeps, 1);
}

// Pasted text goes through the typing rule: what is left is what typing the
// same keys would leave, wherever the text goes in.
void TstConvencoes::colar_em_valor_data()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("depois");
    QTest::newRow("vazio") << QString() << 0 << QString("12a,5x") << QString("12,5");
    QTest::newRow("ponto vira virgula") << QString() << 0 << QString("R$ 1.5") << QString("1,5");
    QTest::newRow("no meio") << QString("19") << 1 << QString("x0.") << QString("10,9");
    QTest::newRow("nada serve") << QString("7") << 1 << QString("abc") << QString("7");
}

void TstConvencoes::colar_em_valor()
{
    QFETCH(QString, antes);
    QFETCH(int, cursor);
    QFETCH(QString, colado);
    QFETCH(QString, depois);
    InteracaoTeste seam;
    Janela j;
    for (QLineEdit* e : {j.valor, j.qtde}) {
        j.foca(e);
        e->setText(antes);
        e->setCursorPosition(cursor);
        QApplication::clipboard()->setText(colado);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(e->text(), depois);
        QCOMPARE(e->cursorPosition(), int(depois.size() - (antes.size() - cursor)));
        // The menu's paste takes the same way as the keys.
        e->setText(antes);
        e->setCursorPosition(cursor);
        e->paste();
        QCOMPARE(e->text(), depois);
        // Typing the same keys gives the same text.
        e->setText(antes);
        e->setCursorPosition(cursor);
        QTest::keyClicks(e, colado);
        QCOMPARE(e->text(), depois);
    }
    // A plain edit keeps what is pasted.
    j.foca(j.a);
    j.a->clear();
    QApplication::clipboard()->setText(colado);
    j.a->paste();
    QCOMPARE(j.a->text(), colado);
}

void TstConvencoes::enter_clica_e_botao_por_tecla()
{
    Janela j;
    enter_clica(j.qtde, j.btf2);
    j.foca(j.qtde);
    QTest::keyClick(j.qtde, Qt::Key_Return);
    QCOMPARE(j.cliques, QStringList{"F2 - Acessos"});
    QCOMPARE(QApplication::focusWidget(), j.qtde);

    QCOMPARE(botao_da_tecla(&j.d, "f2"), j.btf2);
    QCOMPARE(botao_da_tecla(&j.d, "F"), nullptr);  // "F2" is not the key "F"
    QCOMPARE(botao_da_tecla(&j.d, "enter"), j.btaltera);
}

QTEST_MAIN(TstConvencoes)
#include "tst_convencoes.moc"

// A button that takes no focus and names no key is reached with Alt+letter
// while the focus stays on the grid: through the caption's underlined letter,
// or a shortcut when the caption lacks the letter (a picture button).
void TstConvencoes::alt_alcanca_botao_sem_tecla()
{
    Janela j;
    QPushButton* exporta = botao_janela(&j.d, "btexporta", QStringLiteral("Exportar CSV ( Excel )"));
    QPushButton* todos = botao_janela(&j.d, "bttodos", QString(), QStringLiteral("Conceder todos"));
    j.d.layout()->addWidget(exporta);
    j.d.layout()->addWidget(todos);
    atalho_alt(exporta, u'E');
    atalho_alt(todos, u'T');
    QCOMPARE(exporta->text(), QStringLiteral("&Exportar CSV ( Excel )"));
    QCOMPARE(exporta->toolTip(), QStringLiteral("Alt+E"));
    QCOMPARE(todos->text(), QString());
    QCOMPARE(todos->toolTip(), QStringLiteral("Conceder todos (Alt+T)"));
    QStringList cliques;
    QObject::connect(exporta, &QPushButton::clicked, [&] { cliques << QStringLiteral("exporta"); });
    QObject::connect(todos, &QPushButton::clicked, [&] { cliques << QStringLiteral("todos"); });
    j.foca(j.grade);
    QTest::keyClick(j.grade, Qt::Key_E, Qt::AltModifier);
    QTest::keyClick(j.grade, Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(cliques, (QStringList{QStringLiteral("exporta"), QStringLiteral("todos")}));
    QVERIFY(j.grade->hasFocus());
}
