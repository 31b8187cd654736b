// The fiscal and financial windows offscreen, driven through the scripted
// seam: the NCM list, editor and pickers, the payment forms, the bank-slip
// settings and the company data; hostile text through every box; the
// documentation's screenshots (CADASTROS_CAPTURAS=folder).
#include "fixture_fiscal.h"

#include "data/cursor.h"
#include "data/udm.h"
#include "fiscal/fiscal_menu.h"
#include "fiscal/ncm.h"
#include "fiscal/ubuscaanp.h"
#include "fiscal/ubuscacest.h"
#include "fiscal/ubuscacf.h"
#include "fiscal/ucc.h"
#include "fiscal/ucf.h"
#include "fiscal/uconfig.h"
#include "fiscal/uconfigbloqueto.h"
#include "fiscal/uconfigfrente.h"
#include "fiscal/servicos_fiscal.h"
#include "shell/acesso.h"
#include "fiscal/ucontas.h"
#include "fiscal/uedtcadcf.h"
#include "fiscal/uformas.h"
#include "fiscal/upgto.h"
#include "shell/menu.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
// Saves a picture of the window only when CADASTROS_CAPTURAS names a folder. With the variable
// unset or empty the call does nothing, so ordinary runs write no files. The file name is the
// folder, a slash and the given name, and the picture format follows the name's suffix (".png" in
// every call here).
void captura(QWidget& janela, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("CADASTROS_CAPTURAS");
    if (!pasta.isEmpty())
        janela.grab().save(pasta + QLatin1Char('/') + nome);
}

// Shows the window, makes it the active one and waits until the window system reports it active.
// The key clicks and focus checks that follow assume keyboard focus is inside this window. If the
// wait fails, QVERIFY marks the test failed and returns from this helper only.
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

// Text a person might paste: quotes, SQL, markup, a line break, accents and a
// character outside the basic plane.
const QString hostil = QStringLiteral("O'Brien\"; DROP TABLE cf; -- <b>%_\\</b>\nçÃ😀");

// Pastes the text into every editable box of the window.
void cola_em_tudo(QWidget& janela)
{
    // The clipboard is set once and then pasted into each box. selectAll before paste replaces
    // what a box held instead of adding to it. QLineEdit's paste goes through the box's validator,
    // mask and length limit, so a box may keep only part of the text or none of it. That is why
    // the callers compare against what each box holds, not against the pasted string.
    QApplication::clipboard()->setText(hostil);
    for (QLineEdit* e : janela.findChildren<QLineEdit*>()) {
        // Read-only and disabled boxes would not take a paste, so they are passed over.
        if (e->isReadOnly() || !e->isEnabled())
            continue;
        e->setFocus();
        e->selectAll();
        e->paste();
    }
}

// Looks through every text the seam recorded for "banco de dados", ignoring case, and uses that as
// the sign that a database error message was shown. With no recorded texts it returns false.
bool erro_de_banco(const InteracaoTeste& seam)
{
    for (const QString& t : seam.textos())
        if (t.contains(QStringLiteral("banco de dados"), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

// Each private slot is one test. A slot whose name ends in _data fills the "motor" column from
// BancoTeste::motores(), and the slot of the same name without the suffix then runs once for each
// database engine in that table.
class TstJanelasFiscais : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The menu's six buttons open the fiscal windows.
    void registro_no_menu()
    {
        // After registration each of the six button names must map to a registered window; the
        // name is also the failure message.
        registra_fiscal();
        for (const char* b : {"btncm", "btforma", "btdesdobra", "btcc", "btcontas", "btsistema"})
            QVERIFY2(janela_registrada(QLatin1String(b)), b);
    }

    // The NCM editor from the list's INS: all 108 per-state numbers typed
    // are saved and read back; the list follows the new row.
    void editor_ncm_data() { BancoTeste::motores(); }
    // The seam's callback runs with the editor the list opens, so every check inside it happens
    // while the dialog is open and modal.
    void editor_ncm()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcf lista;
        mostra(lista);
        // Only the first 27 entries are used below. Four boxes per state gives the 108 numbers in
        // the comment above.
        const auto& ufs = ufs_ncm();
        seam.ao_abrir([&](QDialog* d) {
            auto* ed = qobject_cast<Tfrmedtcadcf*>(d);
            QVERIFY(ed);
            // Focus starts on the NCM box, and Enter there moves it on to the description box.
            QCOMPARE(QApplication::focusWidget(), ed->edtcf);
            QTest::keyClicks(ed->edtcf, QStringLiteral("84713012"));
            QTest::keyClick(ed->edtcf, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), ed->edtdescricao);
            QTest::keyClicks(ed->edtdescricao, QStringLiteral("maquinas \"portateis\""));
            // Typed in lower case with double quotes, the description reads back in capitals with
            // the quotes dropped.
            QCOMPARE(ed->edtdescricao->text(), QStringLiteral("MAQUINAS PORTATEIS"));
            QTest::keyClicks(ed->edtpis_aliq, QStringLiteral("1.65"));
            for (int i = 0; i < 27; ++i) {
                QTest::keyClicks(ed->caixa(QStringLiteral("edt") + ufs[i]), QString::number(i + 1) + QStringLiteral(".5"));
                ed->caixa(QStringLiteral("edti") + ufs[i])->setText(QString::number(i + 30));
                ed->caixa(QStringLiteral("edtiv") + ufs[i])->setText(QString::number(i + 60) + QStringLiteral(",25"));
                ed->caixa(QStringLiteral("edtr") + ufs[i])->setText(QString::number(i + 90));
            }
            // The first state's base box shows the typed "1.5" as "1,5".
            QCOMPARE(ed->caixa(QStringLiteral("edtAC"))->text(), QStringLiteral("1,5"));
            captura(*ed, QStringLiteral("fiscal-editor-ncm.png"));
            // Saving from inside the callback ends the modal editor, so btnovo->click() below
            // returns after the row is written.
            ed->btsalvar->click();
        });
        lista.btnovo->click();
        // An empty list of recorded texts means no message or refusal came up. On failure they are
        // printed joined by '|'.
        QVERIFY2(seam.textos().isEmpty(), qPrintable(seam.textos().join('|')));
        // Reads the saved row back by NCM. Columns are the lower-case state code alone for the
        // base rate and with the prefixes i, iv and r for the others. For the state at index 26
        // the expected values are 27.5, 56, 86.25 and 116.
        const QVariantMap l = f.cf(QStringLiteral("84713012"));
        QCOMPARE(l.value("descricao").toString(), QStringLiteral("MAQUINAS PORTATEIS"));
        QCOMPARE(l.value("pis_aliq").toDouble(), 1.65);
        for (int i = 0; i < 27; ++i) {
            const QString uf = ufs[i].toLower();
            QCOMPARE(l.value(uf).toDouble(), i + 1.5);
            QCOMPARE(l.value(QStringLiteral("i") + uf).toDouble(), double(i + 30));
            QCOMPARE(l.value(QStringLiteral("iv") + uf).toDouble(), i + 60.25);
            QCOMPARE(l.value(QStringLiteral("r") + uf).toDouble(), double(i + 90));
        }
        // After saving, the list's cursor sits on the new row. trimmed() allows for a padded
        // stored value.
        Cursor& tblcf = dm().tabela(QStringLiteral("tblcf"));
        QCOMPARE(tblcf.texto(QStringLiteral("cf")).trimmed(), QStringLiteral("84713012"));

        // The editor on the existing row shows every box's stored text.
        seam.ao_abrir([&](QDialog* d) {
            auto* ed = qobject_cast<Tfrmedtcadcf*>(d);
            QCOMPARE(ed->edtcf->text(), QStringLiteral("84713012"));
            // TO is at index 26, so its iv box holds 26 + 60 with ",25", which is "86,25".
            QCOMPARE(ed->caixa(QStringLiteral("edtivTO"))->text(), QStringLiteral("86,25"));
            ed->edtdescricao->clear();
            ed->btsalvar->click();
            // Clearing the description makes the save refuse with a message and leaves the dialog
            // open, with focus back on the description box.
            QVERIFY(seam.recusou(QStringLiteral("Está faltando dados para salvar o registro !")));
            QCOMPARE(QApplication::focusWidget(), ed->edtdescricao);
        });
        QTest::keyClick(lista.dbgridcf, Qt::Key_Return);
        // The refused save wrote nothing, so the stored description is still the first one.
        QCOMPARE(f.cf(QStringLiteral("84713012")).value("descricao").toString(), QStringLiteral("MAQUINAS PORTATEIS"));
    }

    // The list: typed letters search; F7 orders by description; DEL asks and
    // deletes only on yes; ENTER and DEL on an empty list refuse.
    void lista_ncm()
    {
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        Tfrmcf lista;
        mostra(lista);
        Cursor& tblcf = dm().tabela(QStringLiteral("tblcf"));
        // Letters typed into the grid go to the search box in capitals, and the cursor moves to
        // the first match.
        QTest::keyClicks(lista.dbgridcf, QStringLiteral("cerv"));
        QCOMPARE(lista.edtbusca->text(), QStringLiteral("CERV"));
        QCOMPARE(tblcf.texto(QStringLiteral("cf")).trimmed(), QStringLiteral("22030000"));
        // F11 empties the search box, which brings back the full list for the next search.
        QTest::keyClick(lista.dbgridcf, Qt::Key_F11);
        QVERIFY(lista.edtbusca->text().isEmpty());
        QTest::keyClicks(lista.dbgridcf, QStringLiteral("reprodu"));
        // "reprodu" narrows the cursor to one row.
        QCOMPARE(tblcf.quantidade(), 1);
        QCOMPARE(tblcf.texto(QStringLiteral("cf")).trimmed(), QStringLiteral("01012100"));
        QTest::keyClick(lista.dbgridcf, Qt::Key_F11);
        // Quotes, wildcards and SQL typed into the search find nothing and break nothing.
        QTest::keyClicks(lista.dbgridcf, QStringLiteral("' OR 1=1 -- %_\\\" *"));
        QCOMPARE(lista.edtbusca->text(), QStringLiteral("' OR 1=1 -- %_\\\" *"));
        // vazio() is true when the cursor holds no row.
        QVERIFY(tblcf.vazio());
        QVERIFY(!erro_de_banco(seam));
        QTest::keyClick(lista.dbgridcf, Qt::Key_F11);
        QCOMPARE(tblcf.quantidade(), 2);
        // F7 switches the ordering to description, and its radio button follows.
        QTest::keyClick(lista.dbgridcf, Qt::Key_F7);
        QVERIFY(lista.rbdescricao->isChecked());

        // The next question is answered "no": the message is recorded and the row count stays at
        // 2.
        seam.responde(false);
        QTest::keyClick(lista.dbgridcf, Qt::Key_Delete);
        QVERIFY(seam.mostrou(QStringLiteral("O cadastro selecionado será excluído ?!")));
        QCOMPARE(f.conta(QStringLiteral("cf")), 2);
        // Each "yes" to DEL removes one row: 2 becomes 1, then 0.
        seam.responde(true);
        QTest::keyClick(lista.dbgridcf, Qt::Key_Delete);
        QCOMPARE(f.conta(QStringLiteral("cf")), 1);
        seam.responde(true);
        QTest::keyClick(lista.dbgridcf, Qt::Key_Delete);
        QCOMPARE(f.conta(QStringLiteral("cf")), 0);
        seam.limpa();
        // With no rows left, Enter and DEL each refuse with their own message instead of opening
        // the editor or asking.
        QTest::keyClick(lista.dbgridcf, Qt::Key_Return);
        QVERIFY(seam.recusou(QStringLiteral("Não há cadastro para alterar !")));
        QTest::keyClick(lista.dbgridcf, Qt::Key_Delete);
        QVERIFY(seam.recusou(QStringLiteral("Não há cadastro para excluir !")));
    }

    // The product editor's hooks: the NCM picker hands back the chosen NCM
    // (nothing after ESC, and tblcf then shows no row); the CEST choice opens
    // only when several rows fit; the ANP picker.
    void pickers()
    {
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        // Two ANP rows for the picker below.
        f.banco().executa(QStringLiteral("insert into anp (codigo, descricao) values ('210203001', 'GLP'), "
                                         "('320102001', 'GASOLINA C COMUM')"));
        // Three CEST rows. Two share NCM 21069010 and one is stored with the short NCM 2203.
        f.banco().executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('1700100', '21069010', 'A'), "
                                         "('1700200', '21069010', 'B'), ('0300200', '2203', 'CERVEJA')"));
        InteracaoTeste seam;
        // ncm_cadastrado hands back the code when it is in the table and an empty string when it
        // is not.
        QCOMPARE(ncm_cadastrado(QStringLiteral("22030000")), QStringLiteral("22030000"));
        QCOMPARE(ncm_cadastrado(QStringLiteral("22039999")), QString());

        seam.ao_abrir([](QDialog* d) {
            auto* b = qobject_cast<Tfrmbuscacf*>(d);
            // F11 empties the search box, as in the list.
            QTest::keyClicks(b->dbgridcf, QStringLiteral("cerv"));
            QCOMPARE(b->edtbusca->text(), QStringLiteral("CERV"));
            QTest::keyClick(b->dbgridcf, Qt::Key_F11);
            QCOMPARE(b->edtbusca->text(), QString());
            QTest::keyClicks(b->dbgridcf, QStringLiteral("cava"));
            QTest::keyClick(b->dbgridcf, Qt::Key_Return);
        });
        // A null parent is accepted. The picker's Return hands back the current row's NCM.
        QCOMPARE(busca_ncm(nullptr), QStringLiteral("01012100"));
        // ESC closes the picker without a choice: the result is empty and tblcf holds no row
        // afterwards.
        seam.ao_abrir([](QDialog* d) { QTest::keyClick(qobject_cast<Tfrmbuscacf*>(d)->dbgridcf, Qt::Key_Escape); });
        QCOMPARE(busca_ncm(nullptr), QString());
        QVERIFY(dm().tabela(QStringLiteral("tblcf")).vazio());

        QCOMPARE(sugestao_cest(nullptr, QStringLiteral("22030000")), QStringLiteral("0300200"));
        QVERIFY(seam.modais.filter(QStringLiteral("frmbuscacest")).isEmpty());
        // Two rows fit 21069010, so the choice dialog opens with both. Down then Return picks the
        // second one, 1700200.
        seam.ao_abrir([](QDialog* d) {
            auto* c = qobject_cast<Tfrmbuscacest*>(d);
            QCOMPARE(c->dbgridanp->model()->rowCount(), 2);
            QTest::keyClick(c->dbgridanp, Qt::Key_Down);
            QTest::keyClick(c->dbgridanp, Qt::Key_Return);
        });
        QCOMPARE(sugestao_cest(nullptr, QStringLiteral("21069010")), QStringLiteral("1700200"));
        // ESC in the choice dialog gives an empty CEST.
        seam.ao_abrir([](QDialog* d) { QTest::keyClick(qobject_cast<Tfrmbuscacest*>(d)->dbgridanp, Qt::Key_Escape); });
        QCOMPARE(sugestao_cest(nullptr, QStringLiteral("21069010")), QString());

        seam.ao_abrir([](QDialog* d) {
            auto* a = qobject_cast<Tfrmbuscaanp*>(d);
            // The search box drops the typed double quote and writes capitals. Return then picks
            // the gasoline row, 320102001.
            QTest::keyClicks(a->dbgridanp, QStringLiteral("gas\""));
            QCOMPARE(a->edtbusca->text(), QStringLiteral("GAS"));
            QTest::keyClick(a->dbgridanp, Qt::Key_Return);
        });
        QCOMPARE(busca_anp(nullptr), QStringLiteral("320102001"));

        // The editor hook on a class that exists changes it and hands back its NCM.
        seam.ao_abrir([](QDialog* d) {
            auto* ed = qobject_cast<Tfrmedtcadcf*>(d);
            // The editor opens on the existing class, showing its NCM.
            QCOMPARE(ed->edtcf->text(), QStringLiteral("22030000"));
            ed->edtcf->setText(QStringLiteral("22030001"));
            ed->btsalvar->click();
        });
        // edita_ncm returns the code as it stands after the save, so a caller sees the renamed
        // NCM.
        QCOMPARE(edita_ncm(nullptr, QStringLiteral("22030000")), QStringLiteral("22030001"));
        // An NCM with no row in the table comes back unchanged.
        QCOMPARE(edita_ncm(nullptr, QStringLiteral("77777777")), QStringLiteral("77777777"));
    }

    // Payment forms: an existing form opens with its stored codes, and
    // saving without touching the lists keeps them; a form without
    // description is refused; a new one starts at "Outro" and 0,00.
    void formas_data() { BancoTeste::motores(); }
    void formas()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        // The stored row: evento 3, NF-e/NFC-e form -1, card brand 5, operation "02", financing
        // "04", rate 2.5 and 30 days. The checks below trace each value to what the window shows.
        f.banco().executa(QStringLiteral(
            "insert into formas (descricao, atalho, evento, forma_nfe_nfce, bandeira_cartao, tipo_operacao, "
            "tipo_financiamento, taxa_encargo, prazo_compensacao) values ('CARTAO', 'C', 3, -1, 5, '02', '04', 2.5, 30)"));
        InteracaoTeste seam;
        Tfrmformas j;
        mostra(j);
        // Enter on the grid opens the edit page, page index 1.
        QTest::keyClick(j.dbgridforma, Qt::Key_Return);
        QCOMPARE(j.paginas->currentIndex(), 1);
        // Brand 5 is shown as "Elo". The stored -1 is shown as "Outro", and "02" and "04" select
        // combo indexes 2 and 4.
        QCOMPARE(j.cbbandeira->currentText(), QStringLiteral("Elo"));
        QCOMPARE(j.cbnfce->currentText(), QStringLiteral("Outro"));
        QCOMPARE(j.cboperacao->currentIndex(), 2);
        QCOMPARE(j.cbfinanciamento->currentIndex(), 4);
        // The rate 2.5 appears in the money format with two decimals and a comma.
        QCOMPARE(j.edtencargo->text(), QStringLiteral("2,50"));
        QVERIFY(j.rgevento->button(3)->isChecked());
        captura(j, QStringLiteral("fiscal-formas-pagamento.png"));
        // Shortcuts in the description box pick the event: F11 gives button 4 and Ctrl+B gives
        // button 7.
        QTest::keyClick(j.edtdescricao, Qt::Key_F11);
        QVERIFY(j.rgevento->button(4)->isChecked());
        QTest::keyClick(j.edtdescricao, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(j.rgevento->button(7)->isChecked());
        // Enter walks from description to shortcut, and Enter there saves and returns to the list
        // page.
        QTest::keyClick(j.edtdescricao, Qt::Key_Return);
        QTest::keyClick(j.edtatalho, Qt::Key_Return);  // saves
        QCOMPARE(j.paginas->currentIndex(), 0);
        // f.linha returns one row of the query as a map.
        const QVariantMap l = f.linha(QStringLiteral("select * from formas"));
        QCOMPARE(l.value("evento").toInt(), 7);
        QCOMPARE(l.value("bandeira_cartao").toInt(), 5);
        // "Outro" was shown for the stored -1 and not touched: it stays as it was.
        QCOMPARE(l.value("forma_nfe_nfce").toInt(), -1);
        QCOMPARE(l.value("tipo_operacao").toString(), QStringLiteral("02"));
        QCOMPARE(l.value("tipo_financiamento").toString(), QStringLiteral("04"));
        QCOMPARE(l.value("taxa_encargo").toDouble(), 2.5);

        j.btnovo->click();
        QCOMPARE(j.cbnfce->currentText(), QStringLiteral("Outro"));
        QCOMPARE(j.edtencargo->text(), QStringLiteral("0,00"));
        QCOMPARE(j.edtprazo->text(), QStringLiteral("0"));
        // The description box takes none of the characters "12;--", so it stays empty and the save
        // below is refused.
        QTest::keyClicks(j.edtdescricao, QStringLiteral("12;--"));
        QVERIFY(j.edtdescricao->text().isEmpty());
        j.btsalvar->click();
        QVERIFY(seam.recusou(QStringLiteral("Não é possível salvar a forma, falta dados !!")));
        // The refused form added no row; the count is still the one inserted above.
        QCOMPARE(f.conta(QStringLiteral("formas")), 1);
        // ESC in the description box goes back to the list page without saving.
        QTest::keyClick(j.edtdescricao, Qt::Key_Escape);
        QCOMPARE(j.paginas->currentIndex(), 0);
    }

    // Bank-slip settings: "-1" opens on the first bank, the rates are shown in
    // the money format, F8 ticks the activation and Enter on it saves.
    void bloqueto_data() { BancoTeste::motores(); }
    void bloqueto()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        // Account 2 gets the bank code -1 and nosso_numero 77 before the window opens.
        f.banco().executa(QStringLiteral("update contas set conta_codigo_banco = -1, nosso_numero = 77 where codigo = 2"));
        InteracaoTeste seam;
        Tfrmcontas contas;
        mostra(contas);
        // Down makes account 2, the second row, current for F2 below.
        QTest::keyClick(contas.dbgridcontas, Qt::Key_Down);
        seam.ao_abrir([&](QDialog* d) {
            auto* b = qobject_cast<Tfrmconfigbloqueto*>(d);
            QVERIFY(b);
            QCOMPARE(b->cbbanco->currentText(), QStringLiteral("001 - Banco do Brasil"));
            QCOMPARE(b->edtnossonumero->text(), QStringLiteral("77"));
            // The rate is formatted when focus leaves its box: "2" becomes "2,00".
            b->edtjuros->setFocus();
            QTest::keyClicks(b->edtjuros, QStringLiteral("2"));
            b->edtmulta->setFocus();
            QCOMPARE(b->edtjuros->text().trimmed(), QStringLiteral("2,00"));
            // The agency box keeps only digits, so "12a34" becomes "1234".
            QTest::keyClicks(b->edtagencia, QStringLiteral("12a34"));
            QCOMPARE(b->edtagencia->text(), QStringLiteral("1234"));
            b->edtconta->setText(QStringLiteral("5678"));
            // carrega_empresa copies the company's CNPJ into the bank-slip settings.
            b->carrega_empresa();
            QCOMPARE(b->edtcnpj->text(), QStringLiteral("11222333000181"));
            QTest::keyClick(b->edtconta, Qt::Key_F8);
            QVERIFY(b->cbativar->isChecked());
            captura(*b, QStringLiteral("fiscal-bloqueto.png"));
            // Enter on the first three check boxes walks on to the next
            // control; nothing is saved and no box changes.
            const QList<QWidget*> ordem{b->cbcomprovante, b->cbmensagem, b->cbaceite, b->cbativar};
            // The list has four controls, so ordem[i + 1] exists for each of the three steps.
            for (int i = 0; i < 3; ++i) {
                ordem[i]->setFocus();
                const bool marcada = qobject_cast<QCheckBox*>(ordem[i])->isChecked();
                QTest::keyClick(ordem[i], Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), ordem[i + 1]);
                QCOMPARE(qobject_cast<QCheckBox*>(ordem[i])->isChecked(), marcada);
                QVERIFY(b->isVisible());
            }
            // Without the cedente code the activation is refused with a message and the dialog
            // stays open.
            b->cbativar->setFocus();
            QTest::keyClick(b->cbativar, Qt::Key_Return);
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para ativar a conta !")));
            QTest::keyClicks(b->edtcodigocedente, QStringLiteral("4455"));
            b->cbativar->setFocus();
            // With the cedente code filled in, Enter on the ticked activation saves and closes the
            // dialog.
            QTest::keyClick(b->cbativar, Qt::Key_Return);
            QVERIFY(!b->isVisible());
        });
        // F2 on the accounts grid opens the settings for the current account; the callback above
        // drives it.
        QTest::keyClick(contas.dbgridcontas, Qt::Key_F2);
        const QVariantMap l = f.linha(QStringLiteral("select * from contas where codigo = 2"));
        QVERIFY(l.value("usar_conta").toBool());
        // The bank shown for -1 was the first one, and it is stored as 0. nosso_numero keeps its
        // 77 through the save.
        QCOMPARE(l.value("conta_codigo_banco").toInt(), 0);
        QCOMPARE(l.value("conta_cedente_cnpj").toString(), QStringLiteral("11222333000181"));
        QCOMPARE(l.value("conta_bloqueto_juro").toDouble(), 2.0);
        QCOMPARE(l.value("nosso_numero").toInt(), 77);
    }

    // Company data: the lists show the codes as three digits, a stored account
    // that no longer exists selects the first; a hostile name and an
    // alphanumeric CNPJ are saved; a wrong CNPJ is refused with its box focused.
    void empresa_data() { BancoTeste::motores(); }
    void empresa()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        // Account 99 does not exist, so the cash-account list falls back to its first entry.
        // Account 2 and the 1.5 interest rate show as stored.
        f.banco().executa(QStringLiteral("update sistema set contacaixa = 99, contasangria = 2, juro = 1.5"));
        InteracaoTeste seam;
        Tfrmconfigdados j;
        mostra(j);
        QCOMPARE(QApplication::focusWidget(), j.edtfantasia);
        // Codes appear as three digits before the name, for example 1 as "001".
        QCOMPARE(j.cbtipo->currentText(), QStringLiteral("001 CAIXA"));
        QCOMPARE(j.cbsangria->currentText(), QStringLiteral("002 BANCO DO BRASIL"));
        QCOMPARE(j.edtjuros->text(), QStringLiteral("1,50"));
        captura(j, QStringLiteral("fiscal-dados-empresa.png"));
        const QString nome = QStringLiteral("Loja <b>%_\\ ; DROP TABLE sistema; -- çÃ😀");
        j.edtrazao->setText(nome);
        j.edtcnpj->setText(QStringLiteral("12.abc.345/01de-35"));
        // The box drops the letter and turns the dot into a comma: "2.5x" becomes "2,5".
        QTest::keyClicks(j.edtmora, QStringLiteral("2.5x"));
        QCOMPARE(j.edtmora->text(), QStringLiteral("2,5"));
        // This CNPJ has the right shape, but the save below refuses it and puts focus on its box.
        j.edtcnpj->setText(QStringLiteral("11.222.333/0001-82"));
        j.btsalvar->click();
        QVERIFY(seam.recusou(QStringLiteral("O CNPJ informado não é válido !")));
        QCOMPARE(QApplication::focusWidget(), j.edtcnpj);
        j.edtcnpj->clear();
        QTest::keyClicks(j.edtcnpj, QStringLiteral("12.abc.345/01de-35")); // typed: the box writes capitals
        QTest::keyClick(j.cbccfinanceiras, Qt::Key_Return);  // Enter in a list saves
        // The save closes the window.
        QVERIFY(!j.isVisible());
        const QVariantMap l = f.linha(QStringLiteral("select * from sistema"));
        // The name with markup, SQL and characters beyond the basic plane is stored exactly as
        // set.
        QCOMPARE(l.value("razao").toString(), nome);
        QCOMPARE(l.value("cnpj").toString(), QStringLiteral("12.ABC.345/01DE-35"));
        // The fallback first account, code 1, is what gets saved in place of 99.
        QCOMPARE(l.value("contacaixa").toInt(), 1);
        QCOMPARE(l.value("mora").toDouble(), 2.5);
    }

    // Cost centres: INS then save appends even with a row current; F2 ticks
    // the expense flag; an empty description is refused. Accounts: DEL with
    // no row says so; the editor refuses an empty description.
    void cc_e_contas()
    {
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        {
            Tfrmcc j;
            mostra(j);
            QTest::keyClick(j.dbgridcc, Qt::Key_Down);
            QTest::keyClick(j.dbgridcc, Qt::Key_Insert);
            QCOMPARE(j.paginas->currentIndex(), 1);
            QVERIFY(j.edtcc->text().isEmpty());
            QTest::keyClicks(j.edtdesccc, QStringLiteral("frota"));
            // F2 in the description box ticks the expense flag.
            QTest::keyClick(j.edtdesccc, Qt::Key_F2);
            QVERIFY(j.cbcusto->isChecked());
            // Enter moves from the description to the check box, and Enter on the check box saves
            // and returns to the list.
            QTest::keyClick(j.edtdesccc, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), j.cbcusto);
            QTest::keyClick(j.cbcusto, Qt::Key_Return);
            QCOMPARE(j.paginas->currentIndex(), 0);
            // The fixture holds two cost centres. The new one gets code 3 and is stored in
            // capitals, while code 2 keeps COMPRAS.
            QCOMPARE(f.conta(QStringLiteral("cc")), 3);
            QCOMPARE(f.linha(QStringLiteral("select * from cc where codigo = 3")).value("descricao").toString(),
                     QStringLiteral("FROTA"));
            QCOMPARE(f.linha(QStringLiteral("select * from cc where codigo = 2")).value("descricao").toString(),
                     QStringLiteral("COMPRAS"));
            // Enter opens the current row for editing. Clearing its description makes the save
            // refuse.
            QTest::keyClick(j.dbgridcc, Qt::Key_Return);
            j.edtdesccc->clear();
            j.btsalvar->click();
            QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !")));
        }
        // With every account deleted, DEL on the grid has nothing to remove and says so.
        f.banco().executa(QStringLiteral("delete from contas"));
        {
            Tfrmcontas j;
            mostra(j);
            QTest::keyClick(j.dbgridcontas, Qt::Key_Delete);
            QVERIFY(seam.recusou(QStringLiteral("Não existe ítem para excluir !")));
            seam.ao_abrir([&](QDialog* d) {
                auto* e = qobject_cast<Tfrmedtcontas*>(d);
                // Enter with an empty description refuses. Typed text is stored in capitals
                // without the single quotes, "CAIXA LOJA", and Enter then saves.
                QTest::keyClick(e->edtdescricao, Qt::Key_Return);
                QVERIFY(seam.recusou(QStringLiteral("Falta dados para salvar o registro !!")));
                QTest::keyClicks(e->edtdescricao, QStringLiteral("caixa 'loja'"));
                QTest::keyClick(e->edtdescricao, Qt::Key_Return);
            });
            QTest::keyClick(j.dbgridcontas, Qt::Key_Insert);
            QCOMPARE(f.linha(QStringLiteral("select descricao from contas")).value("descricao").toString(),
                     QStringLiteral("CAIXA LOJA"));
        }
    }

    // Installment plans: a new plan saved with every box emptied; DEL needs
    // the confirmation (no password asked when the program asks for none).
    void planos()
    {
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        // BOLETO is the only payment form, so the plan editor's list holds one entry.
        f.banco().executa(QStringLiteral("insert into formas (descricao) values ('BOLETO')"));
        InteracaoTeste seam;
        // With pedirsenha off, DEL goes straight to the yes/no question.
        operador().pedirsenha = false;
        Tfrmpgto j;
        mostra(j);
        seam.ao_abrir([](QDialog* d) {
            auto* e = qobject_cast<Tfrmcadpgto*>(d);
            QCOMPARE(e->edtqtde->text(), QStringLiteral("1"));
            QCOMPARE(e->edtvencimento->text(), QStringLiteral("99"));
            QCOMPARE(e->cbformas->count(), 1);
            QCOMPARE(e->cbformas->currentIndex(), -1);  // a new plan has no payment form
            e->cbformas->setCurrentIndex(0);
            // Every number box is emptied before saving. The row below still holds 1 installment,
            // period 0 and due day 99, so empty boxes are stored as those values.
            for (QLineEdit* x : {e->edtqtde, e->edtperiodo, e->edtpartida, e->edtvencimento})
                x->clear();
            // Page 1 of the default pages is stored as tipo 1.
            e->pgpadrao->setCurrentIndex(1);
            e->btsalvar->click();
        });
        QTest::keyClick(j.dbgridpgto, Qt::Key_Insert);
        const QVariantMap l = f.linha(QStringLiteral("select * from desdobra"));
        QCOMPARE(l.value("parcelas").toInt(), 1);
        QCOMPARE(l.value("periodo").toInt(), 0);
        QCOMPARE(l.value("vencimento_dia").toInt(), 99);
        QCOMPARE(l.value("tipo").toInt(), 1);
        QCOMPARE(l.value("forma").toString(), QStringLiteral("BOLETO"));
        // A "no" keeps the plan, and a "yes" removes it.
        seam.responde(false);
        QTest::keyClick(j.dbgridpgto, Qt::Key_Delete);
        QCOMPARE(f.conta(QStringLiteral("desdobra")), 1);
        seam.responde(true);
        QTest::keyClick(j.dbgridpgto, Qt::Key_Delete);
        QCOMPARE(f.conta(QStringLiteral("desdobra")), 0);

        // The editor's button is "Cancelar"; ESC in a box still closes it
        // without saving.
        bool fechou = false;
        seam.ao_abrir([&](QDialog* d) {
            auto* e = qobject_cast<Tfrmcadpgto*>(d);
            // Shown as "Cancelar" with its C underlined for Alt+C.
            QCOMPARE(e->btcancelar->text().remove(u'&'), QStringLiteral("Cancelar"));
            e->edtdescricao->setText(QStringLiteral("NAO GRAVA"));
            e->edtqtde->setFocus();
            QTest::keyClick(e->edtqtde, Qt::Key_Escape);
            // ESC must both hide the dialog and end it as rejected; the count below confirms
            // nothing was written.
            fechou = !e->isVisible() && e->result() == QDialog::Rejected;
        });
        QTest::keyClick(j.dbgridpgto, Qt::Key_Insert);
        QVERIFY(fechou);
        QCOMPARE(f.conta(QStringLiteral("desdobra")), 0);
    }

    // Company window: the city and the responsible person looked up with
    // Enter; the pictures: the background cut to 575 x 450 and saved as BMP,
    // the logo copied at once; the card sheet button.
    void empresa_consultas_e_imagens()
    {
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        // SANTOS exists once, and BOM JESUS exists in two states.
        f.banco().executa(QStringLiteral("insert into cidades (cidade, uf) values ('SANTOS', 'SP'), "
                                         "('BOM JESUS', 'PI'), ('BOM JESUS', 'RS')"));
        f.banco().executa(QStringLiteral("insert into cliente (codigo, nome) values (7, 'ENG. RESPONSAVEL')"));
        InteracaoTeste seam;
        QStringList cidades_pedidas;
        // The city lookup service is replaced. It records each name it is asked for and always
        // answers BOM JESUS / RS.
        servicos_fiscal().busca_cidade = [&](QWidget*, const QString& nome) -> std::optional<CidadeEscolhida> {
            cidades_pedidas << nome;
            return CidadeEscolhida{QStringLiteral("BOM JESUS"), QStringLiteral("RS")};
        };
        int cartoes = 0;
        Tfrmconfigdados::imprime_cartoes() = [&] { ++cartoes; };
        Tfrmconfigdados j;
        mostra(j);
        j.edtcidade->setFocus();
        j.edtcidade->setText(QStringLiteral("santos"));
        // A city found once is filled in directly, in capitals, without asking the service, and
        // focus moves on to the postal code.
        QTest::keyClick(j.edtcidade, Qt::Key_Return);
        QCOMPARE(j.edtcidade->text(), QStringLiteral("SANTOS"));
        QCOMPARE(QApplication::focusWidget(), j.edtcep);
        j.edtcidade->setText(QStringLiteral("BOM JESUS"));
        // With two matches the service is asked, and it is asked only for BOM JESUS. Its state
        // fills the state box.
        QTest::keyClick(j.edtcidade, Qt::Key_Return);
        QCOMPARE(cidades_pedidas, QStringList{QStringLiteral("BOM JESUS")});
        QCOMPARE(j.edtuf->text(), QStringLiteral("RS"));
        j.edtcodigo->setText(QStringLiteral("7"));
        // Code 7 is found in cliente: the name is filled in and focus moves on to the interest
        // box.
        QTest::keyClick(j.edtcodigo, Qt::Key_Return);
        QCOMPARE(j.edtnome->text(), QStringLiteral("ENG. RESPONSAVEL"));
        QCOMPARE(QApplication::focusWidget(), j.edtjuros);
        j.edtcodigo->setText(QStringLiteral("999"));
        // An unknown code is refused with a message and both boxes are emptied.
        QTest::keyClick(j.edtcodigo, Qt::Key_Return);
        QVERIFY(seam.recusou(QStringLiteral("O cadastro solicitado não foi encontrado !")));
        QVERIFY(j.edtcodigo->text().isEmpty() && j.edtnome->text().isEmpty());
        j.btcartao->click();
        QCOMPARE(cartoes, 1);

        // A picture larger than the area is cut; the logo is stored as BMP at once.
        QImage grande(800, 600, QImage::Format_RGB32);
        grande.fill(Qt::red);
        const QString origem = QDir(f.pasta.pasta()).filePath(QStringLiteral("foto.jpg"));
        QVERIFY(grande.save(origem, "JPG"));
        // Set before each picture dialog opens; it is the path the dialog's search button
        // receives.
        seam.caminho(origem);
        seam.ao_abrir([](QDialog* d) {
            auto* fr = qobject_cast<Tfrmconfigfrente*>(d);
            fr->btprocurar->click();
            fr->btsalvar->click();
        });
        // F2 opens the background dialog. Search then save writes frente.bmp into the fixture
        // folder at exactly 575 x 450.
        QTest::keyClick(j.edtfantasia, Qt::Key_F2);
        const QImage frente(QDir(f.pasta.pasta()).filePath(QStringLiteral("frente.bmp")));
        QCOMPARE(frente.size(), QSize(575, 450));
        seam.caminho(origem);
        // Only the search button is clicked, yet logo.bmp already exists afterwards, so the logo
        // is written as soon as it is chosen.
        seam.ao_abrir([](QDialog* d) { qobject_cast<Tfrmconfiglogo*>(d)->btprocurar->click(); });
        QTest::keyClick(j.edtfantasia, Qt::Key_F3);
        QFile logo(QDir(f.pasta.pasta()).filePath(QStringLiteral("logo.bmp")));
        QVERIFY(logo.open(QIODevice::ReadOnly));
        // "BM" is the signature at the start of every BMP file.
        QCOMPARE(logo.read(2), QByteArray("BM"));
        Tfrmconfigdados::imprime_cartoes() = [] {};
    }

    // Hostile text pasted into every box of every editor: what is saved is
    // what the boxes held, or the save is refused with a message; never a
    // database error, never a crash.
    void hostil_data() { BancoTeste::motores(); }
    void hostil()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        InteracaoTeste seam;
        {
            // Each window lives in its own block, so it is destroyed before the next one opens.
            Tfrmcf lista;
            mostra(lista);
            seam.ao_abrir([&](QDialog* d) {
                auto* ed = qobject_cast<Tfrmedtcadcf*>(d);
                cola_em_tudo(*ed);
                // After the paste, the description is in capitals and holds no single quote.
                QCOMPARE(ed->edtdescricao->text(), ed->edtdescricao->text().toUpper());
                QVERIFY(!ed->edtdescricao->text().contains(QLatin1Char('\'')));
                const QString desc = ed->edtdescricao->text(), ncm = ed->edtcf->text();
                ed->btsalvar->click();
                // The save may be refused with a message, leaving the editor open. The stored row
                // is compared only when the editor closed.
                if (!ed->isVisible()) {
                    QCOMPARE(f.cf(ncm).value("descricao").toString(), desc);
                }
            });
            lista.btnovo->click();
            // A refusal is allowed here; a database error message is not.
            QVERIFY2(!erro_de_banco(seam), qPrintable(seam.textos().join('|')));
        }
        {
            Tfrmformas j;
            mostra(j);
            j.btnovo->click();
            cola_em_tudo(j);
            // The values are read after the paste and before the save, so the comparison is with
            // what the boxes really held.
            const QString desc = j.edtdescricao->text(), rede = j.edtrede->text();
            j.btsalvar->click();
            QVERIFY2(!erro_de_banco(seam), qPrintable(seam.textos().join('|')));
            const QVariantMap l = f.linha(QStringLiteral("select * from formas"));
            QCOMPARE(l.value("descricao").toString(), desc);
            QCOMPARE(l.value("rede").toString(), rede);
        }
        {
            Tfrmcc j;
            mostra(j);
            j.btnovo->click();
            cola_em_tudo(j);
            // The fixture holds cost centres 1 and 2, so the new one is code 3.
            const QString desc = j.edtdesccc->text();
            j.btsalvar->click();
            QVERIFY(!erro_de_banco(seam));
            QCOMPARE(f.linha(QStringLiteral("select descricao from cc where codigo = 3")).value("descricao").toString(),
                     desc);
        }
        {
            Tfrmpgto lista;
            mostra(lista);
            seam.ao_abrir([&](QDialog* d) {
                // The payment plan editor takes the paste. Its saved description must equal the
                // box's text.
                cola_em_tudo(*d);
                const QString desc = qobject_cast<Tfrmcadpgto*>(d)->edtdescricao->text();
                qobject_cast<Tfrmcadpgto*>(d)->btsalvar->click();
                QCOMPARE(f.linha(QStringLiteral("select descricao from desdobra")).value("descricao").toString(), desc);
            });
            lista.btnovo->click();
            QVERIFY(!erro_de_banco(seam));
        }
        {
            Tfrmcontas contas;
            mostra(contas);
            seam.ao_abrir([&](QDialog* d) {
                cola_em_tudo(*d);
                auto* b = qobject_cast<Tfrmconfigbloqueto*>(d);
                // Activation is ticked directly. The digit boxes are then filled so that the save
                // is not refused for missing data.
                b->cbativar->setChecked(true);
                // The digit boxes took nothing of the text; activation needs them.
                for (QLineEdit* e : {b->edtagencia, b->edtconta, b->edtcodigocedente})
                    QVERIFY(e->text().isEmpty());
                b->edtagencia->setText(QStringLiteral("1"));
                b->edtconta->setText(QStringLiteral("2"));
                b->edtcodigocedente->setText(QStringLiteral("3"));
                const QString nome = b->edtnome->text(), pasta = b->edtpastapdf->text();
                b->btsalvar->click();
                // The current account when btbanco is clicked is code 1. Its name and PDF folder
                // must be stored exactly as the boxes held them.
                const QVariantMap l = f.linha(QStringLiteral("select * from contas where codigo = 1"));
                QCOMPARE(l.value("conta_cedente_nome").toString(), nome);
                QCOMPARE(l.value("conta_pasta_pdf").toString(), pasta);
            });
            contas.btbanco->click();
            QVERIFY(!erro_de_banco(seam));
        }
        {
            Tfrmconfigdados j;
            mostra(j);
            cola_em_tudo(j);
            j.btsalvar->click();
            // The pasted CNPJ is no CNPJ: refused with its message, nothing written.
            QVERIFY2(seam.recusou(QStringLiteral("O CNPJ informado não é válido !")), qPrintable(seam.textos().join('|')));
            QVERIFY(!erro_de_banco(seam));
            QCOMPARE(f.linha(QStringLiteral("select fantasia from sistema")).value("fantasia").toString(),
                     QStringLiteral("LOJA MODELO"));
        }
    }
};

// QTEST_MAIN builds the QApplication and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstJanelasFiscais)
#include "tst_janelas_fiscais.moc"
