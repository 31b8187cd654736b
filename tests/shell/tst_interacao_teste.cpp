// The scripted seam itself: other tests rely on its answers and records, and
// on modal windows being driven (and nested) from scripts.
#include "suporte/interacao_teste.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TstInteracaoTeste : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void respostas_em_ordem_e_registros();
    void modal_dirigido_e_aninhado();
    void modal_sem_roteiro_fecha_como_esc();
};

void TstInteracaoTeste::respostas_em_ordem_e_registros()
{
    InteracaoTeste seam;
    seam.responde({true, false});
    QVERIFY(alerta("Primeira ?!", 1));
    QVERIFY(!alerta("Segunda ?!", 1));
    QVERIFY(!alerta("Terceira ?!", 1));  // queue empty: the default, FALSE
    QCOMPARE(seam.perguntas_sem_resposta, 1);
    // A notice never takes an answer from the queue.
    seam.responde(true);
    recusa("Não autorizado !");
    QVERIFY(seam.recusou("Não autorizado !"));
    QVERIFY(!seam.recusou("Primeira ?!"));
    QVERIFY(alerta("Quarta ?!", 1));
    QCOMPARE(seam.textos(),
             (QStringList{"Primeira ?!", "Segunda ?!", "Terceira ?!", "Não autorizado !", "Quarta ?!"}));
    QCOMPARE(seam.beeps, 1);

    QStringList linhas{"a", "b"};
    QVERIFY(!alerta_lista("L1", "L2", &linhas, 0));
    QCOMPARE(seam.mensagens.last().lista, linhas);
    QVERIFY(seam.mensagens.last().com_lista);

    seam.impressora("HP");
    QCOMPARE(escolhe_impressora("Epson"), QString("HP"));
    QCOMPARE(escolhe_impressora("Epson"), QString());
    QCOMPARE(seam.impressoras_pedidas, (QStringList{"Epson", "Epson"}));

    interacao().aviso("Aguarde", "1 de 2");
    QVERIFY(seam.aviso_aberto);
    interacao().fecha_aviso();
    QVERIFY(!seam.aviso_aberto);
    QCOMPARE(seam.avisos.first(), (QStringList{"Aguarde", "1 de 2"}));
}

void TstInteracaoTeste::modal_dirigido_e_aninhado()
{
    InteracaoTeste seam;
    QDialog externa;
    externa.setObjectName("externa");
    auto* edt = new QLineEdit(&externa);
    auto* bt = new QPushButton("Abrir", &externa);
    int interna_resultado = -1;
    QObject::connect(bt, &QPushButton::clicked, &externa, [&] {
        QDialog interna(&externa);
        interna.setObjectName("interna");
        interna_resultado = interacao().abre_modal(&interna);
    });

    seam.ao_abrir([&](QDialog* d) {
        QVERIFY(d->isVisible());
        QTest::keyClicks(edt, "abc");
        bt->click();  // opens the inner window, driven by the next script
        d->accept();
    });
    seam.ao_abrir([](QDialog* d) { d->accept(); });

    QCOMPARE(interacao().abre_modal(&externa), int(QDialog::Accepted));
    QCOMPARE(edt->text(), QString("abc"));
    QCOMPARE(interna_resultado, int(QDialog::Accepted));
    QCOMPARE(seam.modais, (QStringList{"externa", "interna"}));
}

void TstInteracaoTeste::modal_sem_roteiro_fecha_como_esc()
{
    InteracaoTeste seam;
    QDialog d;
    QCOMPARE(interacao().abre_modal(&d), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(seam.modais, QStringList{"QDialog"});
}

QTEST_MAIN(TstInteracaoTeste)
#include "tst_interacao_teste.moc"
