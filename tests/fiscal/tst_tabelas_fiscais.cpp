// The NCM classes and the tables read from files, on both engines: the IBPT
// table (published format, bad lines, files that are not the table), the
// CEST list, the per-state ICMS file, the CEST suggestion and the NCM
// editor's save of every per-state number.
#include "fixture_fiscal.h"

#include "comum/erros.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "fiscal/ibpt.h"
#include "fiscal/ncm.h"
#include "services/texto_1252.h"
#include "suporte/interacao_teste.h"

#include <QFile>
#include <QTest>

namespace {

// An exception line of an NCM (`ex` filled), as the published table has them.
QByteArray excecao(const QByteArray& codigo, const QByteArray& ex, const QByteArray& descricao,
                   const QByteArray& federal)
{
    return codigo + ";" + ex + ";0;" + descricao + ";" + federal +
           ";6.00;18.00;0.00;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT/empresometro.com.br\r\n";
}

// A service line: NBS (tipo 1, nine digits) or service list (tipo 2, four).
QByteArray servico(const QByteArray& tipo, const QByteArray& codigo, const QByteArray& descricao)
{
    return codigo + ";;" + tipo + ";" + descricao +
           ";13.45;15.45;0.00;2.00;01/01/2026;30/06/2026;A1B2C3;26.1.A;IBPT/empresometro.com.br\r\n";
}

} // namespace

class TstTabelasFiscais : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Codes padded, rows updated and added, descriptions upper-cased, the
    // total the sum of the three rates; a bad line skipped and counted; a
    // quoted description with a semicolon; RS writes IRS and IVRS, other
    // states leave them alone. Lines shaped like the published table's: an
    // NCM's exception lines never overwrite its general line, an NCM listed
    // only with an exception is not created, NBS (tipo 1) and service-list
    // (tipo 2) codes never reach `cf`.
    void ibpt_aplica_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("uf");
        for (const char* motor : {"sqlite", "postgres"})
            for (const char* uf : {"RS", "SP"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(motor), QLatin1String(uf))))
                    << QString::fromLatin1(motor) << QString::fromLatin1(uf);
    }
    void ibpt_aplica()
    {
        QFETCH(QString, motor);
        QFETCH(QString, uf);
        FixtureFiscal f(motor, uf);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("update cf set IRS = 7, IVRS = 8 where cf = '22030000'"));
        // Windows-1252 text, as the published files are.
        const QByteArray arquivo = cabecalho_ibpt + linha_ibpt("0101", "Cavalos reprodutores de raça pura", "4.20", "18.00") +
                                   linha_ibpt("22030000", "Cervejas de malte", "13.45", "25.00", "1.50") +
                                   linha_ibpt("84713019", "\"Máquinas; portáteis \"\"leves\"\"\"", "15.00", "12.00") +
                                   linha_ibpt("84713012", "Maquinas", "15.00", "12.00") +
                                   linha_ibpt("99999999", "Linha ruim", "x.5", "1.00") + linha_ibpt("1234", "", "1", "2") +
                                   excecao("84713012", "01", "\"Maquinas ex 01; com tela, teclado\"", "16.00") +
                                   excecao("22030000", "01", "Cervejas ex 01", "30.00") +
                                   excecao("39269090", "02", "Outras obras ex 02", "9.00") +
                                   servico("1", "010101000", "\"Serviços de construção; edifícios, residenciais\"") +
                                   servico("2", "0107", "\"Suporte técnico em informática, inclusive instalação\"");
        const TabelaIbpt t = le_tabela_ibpt(para_1252(QString::fromUtf8(arquivo)));
        QVERIFY2(t.valida(), qPrintable(t.erro));
        QCOMPARE(t.invalidas, 1);
        QCOMPARE(t.itens.size(), 10);
        QCOMPARE(t.itens[5].descricao, QStringLiteral("Maquinas ex 01; com tela, teclado"));
        int chamadas = 0;
        const ResultadoCarga r = aplica_ibpt(f.banco(), t, uf, [&](int i, int total) {
            ++chamadas;
            QCOMPARE(total, 10);
            QVERIFY(i >= 1 && i <= total);
        });
        QVERIFY(r.feito);
        QCOMPARE(r.gravadas, 5);
        QCOMPARE(r.invalidas, 1);
        QCOMPARE(r.excecoes, 3);
        QCOMPARE(r.servicos, 2);
        QCOMPARE(chamadas, 10);

        const QVariantMap cavalo = f.cf(QStringLiteral("01010000"));
        QVERIFY2(!cavalo.isEmpty(), "a 4-digit code is stored with four zeros");
        QCOMPARE(cavalo.value("descricao").toString(), QStringLiteral("CAVALOS REPRODUTORES DE RAÇA PURA"));
        QCOMPARE(cavalo.value("ibpt_trib_fed").toDouble(), 4.20);
        QCOMPARE(cavalo.value("ibpt_trib_est").toDouble(), 18.0);
        QCOMPARE(cavalo.value("ibpt_trib_total").toDouble(), 22.20);
        const QVariantMap cerveja = f.cf(QStringLiteral("22030000"));
        QCOMPARE(cerveja.value("descricao").toString(), QStringLiteral("CERVEJAS DE MALTE"));
        QCOMPARE(cerveja.value("ibpt_trib_mun").toDouble(), 1.5);
        QCOMPARE(cerveja.value("ibpt_trib_total").toDouble(), 39.95);
        QCOMPARE(f.cf(QStringLiteral("84713019")).value("descricao").toString(),
                 QStringLiteral("MÁQUINAS; PORTÁTEIS \"LEVES\""));
        // The exceptions leave the general lines as they are.
        QCOMPARE(f.cf(QStringLiteral("84713012")).value("descricao").toString(), QStringLiteral("MAQUINAS"));
        QCOMPARE(f.cf(QStringLiteral("84713012")).value("ibpt_trib_fed").toDouble(), 15.0);
        QCOMPARE(f.banco().escalar(QStringLiteral("select count(*) from cf where cf = '84713012'")).toInt(), 1);
        QCOMPARE(cerveja.value("ibpt_trib_fed").toDouble(), 13.45);
        QVERIFY(f.cf(QStringLiteral("39269090")).isEmpty());
        // No service code became an NCM.
        QVERIFY(f.cf(QStringLiteral("01070000")).isEmpty());
        QCOMPARE(f.banco().escalar(QStringLiteral("select count(*) from cf where cf in ('010101000', '01010100')")).toInt(),
                 0);
        QVERIFY(f.cf(QStringLiteral("99999999")).isEmpty());
        QVERIFY(!f.cf(QStringLiteral("12340000")).isEmpty());
        QCOMPARE(f.banco().escalar(QStringLiteral("select count(*) from cf where cf = '22030000'")).toInt(), 1);
        if (uf == QLatin1String("RS")) {
            QCOMPARE(cerveja.value("irs").toDouble(), 25.0);
            QCOMPARE(cerveja.value("ivrs").toDouble(), 25.0);
        } else {
            QCOMPARE(cerveja.value("irs").toDouble(), 7.0);
            QCOMPARE(cerveja.value("ivrs").toDouble(), 8.0);
            QVERIFY(cavalo.value("irs").isNull());
        }
    }

    // What is not the table changes nothing and says why.
    void ibpt_nao_e_tabela_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("trecho");
        const QByteArray boa = cabecalho_ibpt + linha_ibpt("22030000", "Cervejas", "1.00", "2.00");
        QTest::newRow("vazio") << QByteArray() << QStringLiteral("vazio");
        QTest::newRow("so brancos") << QByteArray("\r\n \r\n") << QStringLiteral("vazio");
        QTest::newRow("pagina html") << QByteArray("<!DOCTYPE html><html><body>Erro 404</body></html>\n")
                                     << QStringLiteral("não é a tabela");
        QTest::newRow("outro csv") << QByteArray("ncm;uf;aliquota\n22030000;SP;18\n") << QStringLiteral("não é a tabela");
        QTest::newRow("cortado") << boa + QByteArray("84713012;;0;Maquinas;15.0") << QStringLiteral("incompleto");
        QTest::newRow("aspas abertas") << boa + QByteArray("84713012;;0;\"Maquinas;15.0;6;1;0;;;;;")
                                       << QStringLiteral("incompleto");
        QTest::newRow("so o cabecalho") << cabecalho_ibpt << QStringLiteral("nenhum item");
        QTest::newRow("so linhas ruins") << cabecalho_ibpt + QByteArray("abc;;0;x;1;1;1;1;;;;;\r\n")
                                         << QStringLiteral("nenhum item");
    }
    void ibpt_nao_e_tabela()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, trecho);
        const TabelaIbpt t = le_tabela_ibpt(conteudo);
        QVERIFY(!t.valida());
        QVERIFY(t.itens.isEmpty());
        QVERIFY2(t.erro.contains(trecho), qPrintable(t.erro));
        QVERIFY(t.erro.contains(QStringLiteral("Nada foi alterado")));
        FixtureFiscal f(QStringLiteral("sqlite"));
        FIXTURE_OU_PULA(f);
        const ResultadoCarga r = aplica_ibpt(f.banco(), t, QStringLiteral("SP"));
        QVERIFY(!r.feito);
        QCOMPARE(f.conta(QStringLiteral("cf")), 2);
        QCOMPARE(f.cf(QStringLiteral("22030000")).value("descricao").toString(), QStringLiteral("CERVEJAS DE MALTE"));
    }

    // A database error in the middle of the update rolls the whole table
    // back, and the person is told that nothing changed.
    void ibpt_erro_desfaz_data() { BancoTeste::motores(); }
    void ibpt_erro_desfaz()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        if (motor == QLatin1String("sqlite")) {
            b.executa(QStringLiteral("create trigger falha_teste before insert on cf when new.cf = '99990000' "
                                     "begin select raise(abort, 'falha de teste'); end"));
        } else {
            b.executa(QStringLiteral("create function falha_teste() returns trigger as $$ begin "
                                     "if new.cf = '99990000' then raise exception 'falha de teste'; end if; "
                                     "return new; end $$ language plpgsql"));
            b.executa(QStringLiteral("create trigger falha_teste before insert on cf for each row "
                                     "execute function falha_teste()"));
        }
        const QByteArray arquivo = cabecalho_ibpt + linha_ibpt("22030000", "Nova descricao", "1.00", "2.00") +
                                   linha_ibpt("1111", "Nova", "1.00", "2.00") +
                                   linha_ibpt("9999", "Falha", "1.00", "2.00");
        QVERIFY_THROWS_EXCEPTION(ErroBanco, aplica_ibpt(b, le_tabela_ibpt(arquivo), QStringLiteral("SP")));
        QCOMPARE(f.cf(QStringLiteral("22030000")).value("descricao").toString(), QStringLiteral("CERVEJAS DE MALTE"));
        QVERIFY(f.cf(QStringLiteral("11110000")).isEmpty());

        // The whole flow says so and still loads the CEST list.
        InteracaoTeste seam;
        TelaAtualizacao tela;
        tela.titulo = [](const QString&, bool) {};
        tela.progresso = [](int, int) {};
        tela.baixa = [&](const QString& url, const QString& destino) {
            QFile d(destino);
            d.open(QIODevice::WriteOnly);
            d.write(url.endsWith(QLatin1String(".csv")) ? arquivo : QByteArray("03.002.00;2203.00.00;Cerveja\n"));
            return true;
        };
        atualiza_tabela_ibpt(b, QStringLiteral("host"), QStringLiteral("SP"), f.pasta.pasta(), tela);
        QVERIFY(seam.mostrou(QStringLiteral("Atualização concluída !")));
        const QString linhas = seam.mensagens.last().lista.join(QLatin1Char('|'));
        QVERIFY2(linhas.contains(QStringLiteral("Tabela do IBPT: ")) && linhas.contains(QStringLiteral("Nada foi alterado")),
                 qPrintable(linhas));
        QVERIFY(linhas.contains(QStringLiteral("Tabela CEST: 1 registro(s) gravado(s)")));
        QCOMPARE(f.cf(QStringLiteral("22030000")).value("descricao").toString(), QStringLiteral("CERVEJAS DE MALTE"));
    }

    // UTF-8 with a BOM and LF line ends reads like Windows-1252 with CRLF.
    void ibpt_codificacoes()
    {
        const QString descricao = QStringLiteral("Pão de açúcar");
        const QByteArray utf8 = "\xEF\xBB\xBF" + QByteArray(cabecalho_ibpt).replace("\r\n", "\n") +
                                linha_ibpt("19059090", descricao.toUtf8(), "1.0", "2.0").replace("\r\n", "\n");
        const QByteArray cp1252 =
            cabecalho_ibpt + linha_ibpt("19059090", para_1252(descricao), "1.0", "2.0");
        for (const QByteArray& b : {utf8, cp1252}) {
            const TabelaIbpt t = le_tabela_ibpt(b);
            QVERIFY2(t.valida(), qPrintable(t.erro));
            QCOMPARE(t.itens.size(), 1);
            QCOMPARE(t.itens.first().descricao, descricao);
        }
    }

    // The CEST file: dots removed from the whole line, description upper-cased,
    // the old rows replaced; a bad line counted; a file that is not the list
    // leaves the old rows.
    void cest_carga_data() { BancoTeste::motores(); }
    void cest_carga()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('9999999', '1111', 'VELHA')"));
        const QString arquivo = f.arquivo(
            QStringLiteral("tabela_cest.txt"),
            para_1252(QStringLiteral("CEST;NCM;DESCRIÇÃO\r\n03.002.00;2203.00.00;Cerveja em garrafa 1.000 ml\r\n"
                                     "17.001.00;2106.90.10;Preparações p/ bebidas\r\nlinha sem campos\r\n")));
        const ResultadoCarga r = carrega_cest(f.banco(), arquivo);
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(r.gravadas, 2);
        QCOMPARE(r.invalidas, 1);
        QCOMPARE(f.conta(QStringLiteral("cest")), 2);
        const QVariantMap l = f.linha(QStringLiteral("select * from cest where cest = '0300200'"));
        QCOMPARE(l.value("ncm").toString(), QStringLiteral("22030000"));
        QCOMPARE(l.value("conteudo").toString(), QStringLiteral("CERVEJA EM GARRAFA 1000 ML"));
        QCOMPARE(f.linha(QStringLiteral("select * from cest where cest = '1700100'")).value("conteudo").toString(),
                 QStringLiteral("PREPARAÇÕES P/ BEBIDAS"));

        for (const QByteArray& ruim : {QByteArray("<html><body>404</body></html>\n"), QByteArray()}) {
            const ResultadoCarga r2 = carrega_cest(f.banco(), f.arquivo(QStringLiteral("ruim.txt"), ruim));
            QVERIFY(!r2.feito);
            QVERIFY(r2.erro.contains(QStringLiteral("Nada foi alterado")));
            QCOMPARE(f.conta(QStringLiteral("cest")), 2);
        }
        QVERIFY(!carrega_cest(f.banco(), f.arquivo(QStringLiteral("x"), "")).feito);
        QVERIFY(!carrega_cest(f.banco(), QStringLiteral("/nao/existe.txt")).feito);
    }

    // The ICMS file: header skipped, unknown NCMs and states outside the 27
    // skipped and counted, RN writes IRN, a decimal point is a decimal point,
    // a line without the closing ";" keeps its rate; other columns untouched.
    void icms_data() { BancoTeste::motores(); }
    void icms()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        f.banco().executa(QStringLiteral("update cf set ISP = 3, IVSP = 4 where cf = '22030000'"));
        const QString arquivo = f.arquivo(QStringLiteral("icms.csv"),
                                          "NCM;UF;ALIQUOTA;\r\n"
                                          "22030000;RN;20,5;\r\n"
                                          "22030000;SP;18.5\r\n"
                                          "22030000;XX;12;\r\n"
                                          "55555555;SP;12;\r\n"
                                          "01012100;rs;;\r\n"
                                          "22030000;MG;abc;\r\n");
        QStringList vistos;
        const ResultadoCarga r = atualiza_icms(f.banco(), arquivo, [&](const QString& ncm, const QString& uf) {
            vistos << ncm + QLatin1Char(' ') + uf;
        });
        QVERIFY2(r.feito, qPrintable(r.erro));
        QCOMPARE(r.gravadas, 2);  // two NCMs written
        QCOMPARE(r.invalidas, 1);
        QCOMPARE(r.ignoradas, 3);
        QVERIFY(vistos.contains(QStringLiteral("22030000 RN")));
        const QVariantMap c = f.cf(QStringLiteral("22030000"));
        QCOMPARE(c.value("irn").toDouble(), 20.5);
        QCOMPARE(c.value("isp").toDouble(), 18.5);
        QCOMPARE(c.value("ivsp").toDouble(), 4.0);
        QVERIFY(c.value("img").isNull());
        QCOMPARE(f.cf(QStringLiteral("01012100")).value("irs").toDouble(), 0.0);
        QVERIFY(!f.cf(QStringLiteral("01012100")).value("irs").isNull());

        // A web page instead of the file changes nothing.
        const ResultadoCarga r2 =
            atualiza_icms(f.banco(), f.arquivo(QStringLiteral("icms2.csv"), "<html>\n<body>erro</body>\n</html>\n"));
        QVERIFY(!r2.feito);
        QCOMPARE(f.cf(QStringLiteral("22030000")).value("irn").toDouble(), 20.5);
        QVERIFY(!atualiza_icms(f.banco(), QStringLiteral("/nao/existe.csv")).feito);
    }

    // The CEST suggestion: one row gives its CEST; several ask the choice;
    // none asks nothing; the NCM is shortened down to 4 characters.
    void busca_cest_casos_data() { BancoTeste::motores(); }
    void busca_cest_casos()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        Banco& b = f.banco();
        b.executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('0300200', '2203', 'CERVEJA')"));
        b.executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('1700100', '21069010', 'A')"));
        b.executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('1700200', '21069010', 'B')"));
        b.executa(QStringLiteral("insert into cest (CEST, NCM, CONTEUDO) values ('2800100', '3303', 'PERFUME')"));
        int perguntas = 0;
        auto escolhe = [&] {
            ++perguntas;
            Cursor& c = dm().tabela(QStringLiteral("tblcest"));
            c.ultimo();
            return c.texto(QStringLiteral("CEST")).trimmed();
        };
        QCOMPARE(busca_cest(QStringLiteral("22030000"), escolhe), QStringLiteral("0300200"));
        QCOMPARE(perguntas, 0);
        QCOMPARE(busca_cest(QStringLiteral("21069010"), escolhe), QStringLiteral("1700200"));
        QCOMPARE(perguntas, 1);
        QCOMPARE(dm().tabela(QStringLiteral("tblcest")).quantidade(), 2);
        QCOMPARE(busca_cest(QStringLiteral("33049900"), escolhe), QString());
        QCOMPARE(busca_cest(QStringLiteral("220"), escolhe), QString());
        QCOMPARE(busca_cest(QStringLiteral("'; delete from cest; --"), escolhe), QString());
        QCOMPARE(perguntas, 1);
        QCOMPARE(f.conta(QStringLiteral("cest")), 4);
    }

    // acha_ncm positions tblcf on the class; the editor's save writes every
    // per-state number and reads back the same texts.
    void salva_ncm_data() { BancoTeste::motores(); }
    void salva_ncm()
    {
        try {
            salva_ncm_casos();
        } catch (const ErroCadastros& e) {
            QFAIL(qPrintable(e.mensagem()));
        }
    }

private:
    void salva_ncm_casos()
    {
        QFETCH(QString, motor);
        FixtureFiscal f(motor);
        FIXTURE_OU_PULA(f);
        FichaNcm n;
        n.cf = QStringLiteral("84713012");
        n.descricao = QStringLiteral("MAQUINAS PORTATEIS D'AGUA \"X\"");
        n.federal = QStringLiteral("1,25");
        n.total = QStringLiteral("1.234,50");
        n.cfop = QStringLiteral("5102");
        n.pis_aliq = QStringLiteral("1,6500");
        const auto& ufs = ufs_ncm();
        for (int i = 0; i < 27; ++i) {
            n.mva[i] = QString::number(i + 1) + QStringLiteral(",10");
            n.icms_interno[i] = QString::number(i + 30) + QStringLiteral(",20");
            n.icms_venda[i] = QString::number(i + 60) + QStringLiteral(",30");
            n.reducao[i] = QString::number(i + 90) + QStringLiteral(",40");
        }
        const int codigo = ::salva_ncm(f.banco(), n);
        QVERIFY(codigo > 0);
        QVERIFY(acha_ncm(QStringLiteral("84713012")));
        FichaNcm lida = ficha_do_registro(dm().tabela(QStringLiteral("tblcf")));
        QCOMPARE(lida.codigo.trimmed().toInt(), codigo);
        QCOMPARE(lida.descricao, n.descricao);
        QCOMPARE(lida.total.trimmed(), QStringLiteral("1.234,50"));
        QCOMPARE(lida.pis_aliq.trimmed(), QStringLiteral("1,650"));
        for (int i = 0; i < 27; ++i) {
            QCOMPARE(lida.mva[i].trimmed(), n.mva[i]);
            QCOMPARE(lida.icms_interno[i].trimmed(), n.icms_interno[i]);
            QCOMPARE(lida.icms_venda[i].trimmed(), n.icms_venda[i]);
            QCOMPARE(lida.reducao[i].trimmed(), n.reducao[i]);
        }
        QCOMPARE(f.cf(QStringLiteral("84713012")).value(QStringLiteral("r") + ufs[26].toLower()).toDouble(), 116.4);

        // A change updates that row; a code that no longer exists is appended with it.
        lida.descricao = QStringLiteral("OUTRA");
        QCOMPARE(::salva_ncm(f.banco(), lida), codigo);
        QCOMPARE(f.conta(QStringLiteral("cf")), 3);
        f.banco().executa(QStringLiteral("delete from cf where codigo = ?"), {codigo});
        QCOMPARE(::salva_ncm(f.banco(), lida), codigo);
        QCOMPARE(f.cf(QStringLiteral("84713012")).value("codigo").toInt(), codigo);

        // Missing data or a number that is none: refused, nothing written.
        FichaNcm falta = n;
        falta.descricao.clear();
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, ::salva_ncm(f.banco(), falta));
        FichaNcm ruim = n;
        ruim.codigo.clear();
        ruim.cf = QStringLiteral("99");
        ruim.reducao[5] = QStringLiteral("1,2,3");
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, ::salva_ncm(f.banco(), ruim));
        QVERIFY(f.cf(QStringLiteral("99")).isEmpty());
        QVERIFY(!acha_ncm(QStringLiteral("00000000")));
    }
};

QTEST_GUILESS_MAIN(TstTabelasFiscais)
#include "tst_tabelas_fiscais.moc"
