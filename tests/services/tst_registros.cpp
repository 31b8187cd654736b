// Registry lookups: "confnf.xml" and configura_nfe, the SEFAZ window and the
// federal CNPJ window, driven offscreen against the registry peers.
#include "par_teste.h"
#include "services/configura_nfe.h"
#include "services/consulta_sefaz.h"
#include "services/pacote_xml.h"
#include "services/ubuscacnpjsefaz.h"
#include "services/uconsultacnpjcaptcha.h"
#include "services/udmacbr.h"
#include "comum/erros.h"
#include "suporte/interacao_teste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TstRegistros : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<ParTeste> sefaz_, rfb_;
    ConfigServicos config_;

    void grava_confnf(const QHash<QString, QString>& valores)
    {
        Pacote p;
        for (const char* nome : {"AguardarConsultaRet", "AjustaAguardaConsultaRet", "IntervaloTentativas",
                                 "Tentativas", "TimeOut", "SSLCryptLib", "SSLHttpLib", "SSLLib",
                                 "SSLXmlSignLib", "retentativas", "NFCE_NFE_TLS_Protocolo"})
            p.campos << CampoPacote{QString::fromLatin1(nome), QStringLiteral("i4"), 0};
        p.linhas << valores;
        QVERIFY(grava_pacote(dir_.filePath(QStringLiteral("confnf.xml")), p));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir::setCurrent(dir_.path());
        sefaz_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("sefaz")});
        rfb_ = std::make_unique<ParTeste>(QStringList{QStringLiteral("rfb")});
        QVERIFY(sefaz_->ativo() && rfb_->ativo());
        config_.enderecos_sefaz.insert(QStringLiteral("homologacao/SP"),
                                       QStringLiteral("http://127.0.0.1:%1/ws").arg(sefaz_->porta()));
        config_.endereco_rfb = QStringLiteral("http://127.0.0.1:%1").arg(rfb_->porta());
        instala_servicos(config_);
        instala_leitor_empresa_nfe([] {
            EmpresaNfe e;
            e.uf = QStringLiteral("SP");
            e.email = QStringLiteral("nfe@loja.com.br");
            e.serie = QStringLiteral("1A2B");
            return e;
        });
    }
    void init() { QFile::remove(dir_.filePath(QStringLiteral("confnf.xml"))); }

    void confnf_criado_com_padroes()
    {
        ComponenteNfe c;
        configura_nfe(c, dir_.path(),
                      EmpresaNfe{QStringLiteral("MG"), QStringLiteral("a@b.c"), 0, QStringLiteral("9")});
        Pacote p;
        QVERIFY(le_pacote(dir_.filePath(QStringLiteral("confnf.xml")), p));
        QCOMPARE(p.campos.size(), 11);
        QCOMPARE(p.linhas.size(), 1);
        QCOMPARE(p.linhas[0].value(QStringLiteral("TimeOut")), QStringLiteral("10000"));
        QCOMPARE(p.linhas[0].value(QStringLiteral("AjustaAguardaConsultaRet")), QStringLiteral("FALSE"));
        QCOMPARE(p.linhas[0].value(QStringLiteral("NFCE_NFE_TLS_Protocolo")), QStringLiteral("0"));
        QCOMPARE(c.aguardar_consulta_ret, 0);
        QCOMPARE(c.intervalo_tentativas, 1000);
        QCOMPARE(c.tentativas, 5);
        QCOMPARE(c.timeout_ms, 10000);
        QCOMPARE(c.cripto, BibliotecaCripto::Capicom);
        QCOMPARE(c.http, BibliotecaHttp::Indy);
        QCOMPARE(c.ssl, BibliotecaSsl::CapicomSoapProprio);
        QCOMPARE(c.assinatura, BibliotecaAssinatura::MsXmlCapicom);
        QCOMPARE(c.tls, ProtocoloTls::Todos);
        QCOMPARE(c.uf, QStringLiteral("MG"));
        QCOMPARE(c.serie_certificado, QStringLiteral("9"));
        QVERIFY(!c.producao);
        QVERIFY(!c.exibe_mensagens);
        QCOMPARE(c.pasta_nfe, dir_.filePath(QStringLiteral("temp")));
        QCOMPARE(c.pasta_schemas, dir_.filePath(QStringLiteral("Schemas")));
        QCOMPARE(c.margem_esquerda, 5.0);
        QCOMPARE(c.email, QStringLiteral("a@b.c"));
    }

    void confnf_codigos_data()
    {
        QTest::addColumn<QString>("cripto");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<int>("esperado_cripto");
        QTest::addColumn<int>("esperado_tls");
        // Empty columns are code 0; codes outside the table keep what was set.
        QTest::newRow("vazias são 0") << ""
                                      << "" << int(BibliotecaCripto::Nenhuma) << int(ProtocoloTls::Todos);
        QTest::newRow("6 é SSH v2") << "1"
                                    << "6" << int(BibliotecaCripto::OpenSSL) << int(ProtocoloTls::SSHv2);
        QTest::newRow("TLS 1.2") << "3"
                                 << "5" << int(BibliotecaCripto::WinCrypt) << int(ProtocoloTls::TLSv1_2);
        QTest::newRow("fora da tabela")
            << "9"
            << "7" << int(BibliotecaCripto::WinCrypt) << int(ProtocoloTls::TLSv1_1);
        QTest::newRow("não numérico")
            << "x"
            << "-1" << int(BibliotecaCripto::WinCrypt) << int(ProtocoloTls::TLSv1_1);
    }
    void confnf_codigos()
    {
        QFETCH(QString, cripto);
        QFETCH(QString, tls);
        QFETCH(int, esperado_cripto);
        QFETCH(int, esperado_tls);
        grava_confnf({{QStringLiteral("SSLCryptLib"), cripto},
                      {QStringLiteral("NFCE_NFE_TLS_Protocolo"), tls},
                      {QStringLiteral("TimeOut"), QString()}});
        ComponenteNfe c;
        c.cripto = BibliotecaCripto::WinCrypt;
        c.tls = ProtocoloTls::TLSv1_1;
        configura_nfe(c, dir_.path(), EmpresaNfe{QStringLiteral("SP"), {}, 7, {}});
        QCOMPARE(int(c.cripto), esperado_cripto);
        QCOMPARE(int(c.tls), esperado_tls);
        QCOMPARE(c.timeout_ms, 0);
        QVERIFY(c.producao); // operacao 7: production
    }

    // The request on the wire and the answer's reading.
    void consulta_sefaz_direta()
    {
        const QByteArray env =
            envelope_consulta_cadastro(QStringLiteral("SP"), QStringLiteral("11222333000181"));
        QVERIFY(env.contains(
            "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
            "<xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>11222333000181</CNPJ></infCons></ConsCad>"));
        ComponenteNfe c;
        const AcessoSefaz acesso{config_.endereco_sefaz(QStringLiteral("SP"), false), {}, {}};
        const RespostaSefaz r =
            consulta_cadastro_sefaz(c, acesso, QStringLiteral("SP"), QStringLiteral("11222333000181"));
        QCOMPARE(r.status, 111);
        QCOMPARE(r.inscricoes.size(), 2);
        QCOMPARE(r.inscricoes[0].municipio, QStringLiteral("São Paulo"));
        QCOMPARE(r.inscricoes[0].situacao, 1);
        QVERIFY_THROWS_EXCEPTION(ErroCadastros, consulta_cadastro_sefaz(c, acesso, QStringLiteral("SP"),
                                                                        QStringLiteral("00000000000191")));
        // HTTPS without a certificate, or an unreadable one: refused before sending.
        QVERIFY_THROWS_EXCEPTION(
            ErroCadastros,
            consulta_cadastro_sefaz(c, AcessoSefaz{QStringLiteral("https://127.0.0.1:1/ws"), {}, {}},
                                    QStringLiteral("SP"), QStringLiteral("11222333000181")));
        QVERIFY_THROWS_EXCEPTION(
            ErroCadastros,
            consulta_cadastro_sefaz(c, AcessoSefaz{acesso.endereco, dir_.filePath("nao.pfx"), "x"},
                                    QStringLiteral("SP"), QStringLiteral("11222333000181")));
    }

    void janela_sefaz_encontra()
    {
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmbuscacnpjsefaz*>(d);
            QTest::keyClick(j->edtuf, Qt::Key_Return); // Enter in the state consults
            QCOMPARE(j->edtnome->text(), QStringLiteral("COMÉRCIO EXEMPLO LTDA"));
            j->btconfirmar->click();
        });
        const TCadastro_cliente c =
            consulta_cnpj_sefaz(QStringLiteral("11222333000181"), QStringLiteral("SP"));
        QVERIFY(c.consultou);
        QCOMPARE(c.cnpj, QStringLiteral("11222333000181"));
        QCOMPARE(c.ie, QStringLiteral("110042490114"));
        QCOMPARE(c.fantasia, QStringLiteral("EXEMPLO"));
        QCOMPARE(c.cep, QStringLiteral("1305000")); // shown as a number: the leading zero goes
        QCOMPARE(c.endereco, QStringLiteral("RUA AUGUSTA"));
        QCOMPARE(c.numero, QStringLiteral("100"));
        QCOMPARE(c.complemento, QStringLiteral("SALA 2"));
        QCOMPARE(c.bairro, QStringLiteral("CONSOLAÇÃO"));
        QCOMPARE(c.cidade, QStringLiteral("SÃO PAULO"));
        QCOMPARE(c.uf, QStringLiteral("SP"));
        QVERIFY(seam.mensagens.isEmpty());
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("confnf.xml"))));
    }

    void janela_sefaz_recusas_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem UF") << "11222333000181"
                                << ""
                                << "Falta dados para efetuar a consulta !";
        QTest::newRow("sem CNPJ") << ""
                                  << "SP"
                                  << "Falta dados para efetuar a consulta !";
        QTest::newRow("CNPJ inválido") << "11222333000182"
                                       << "SP"
                                       << "O CNPJ digitado é inválido !";
    }
    void janela_sefaz_recusas()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, uf);
        QFETCH(QString, mensagem);
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmbuscacnpjsefaz*>(d);
            j->btconsultar->click();
            QVERIFY(j->edtcnpj->hasFocus());
            j->btconfirmar->click(); // nothing consulted: stays open
            QVERIFY(j->isVisible());
            QTest::keyClick(j->edtcnpj, Qt::Key_Escape);
        });
        const TCadastro_cliente c = consulta_cnpj_sefaz(cnpj, uf);
        QVERIFY(!c.consultou);
        QVERIFY(seam.recusou(mensagem));
        QVERIFY(seam.recusou(QStringLiteral("Não foi realizada nenhuma consulta !")));
        QCOMPARE(c.uf, QString()); // cancelling empties the state too
    }

    // A rejection is shown with "* * *" and leaves the results empty; the
    // window stays open.
    void janela_sefaz_rejeicao()
    {
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmbuscacnpjsefaz*>(d);
            j->btconsultar->click();
            QVERIFY(!j->edtnome->text().isEmpty());
            j->edtcnpj->setText(QStringLiteral("11444777000161"));
            j->btconsultar->click();
            QCOMPARE(j->edtnome->text(), QString());
            QCOMPARE(j->edtie->text(), QString());
            QVERIFY(j->isVisible());
        });
        const TCadastro_cliente c =
            consulta_cnpj_sefaz(QStringLiteral("11222333000181"), QStringLiteral("SP"));
        QVERIFY(!c.consultou);
        QCOMPARE(seam.mensagens.size(), 1);
        QVERIFY(seam.mensagens[0].texto.startsWith(QStringLiteral("259 - Rejeição")));
        QCOMPARE(seam.mensagens[0].linha2, QStringLiteral("* * *"));
        QCOMPARE(seam.beeps, 1);
    }

    void janela_rfb()
    {
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmconsultacnpjcaptcha*>(d);
            QTRY_VERIFY(!j->Imagem->pixmap().isNull());
            QCOMPARE(j->edtcnpj->text(), QStringLiteral("11.222.333/0001-81"));
            // Wrong captcha: the page's message, nothing filled, a new picture can be asked.
            QTest::keyClicks(j->edtcaptcha, QStringLiteral("errado"));
            QTest::keyClick(j->edtcaptcha, Qt::Key_Return);
            QCOMPARE(j->EditRazaoSocial->text(), QString());
            QVERIFY(j->isVisible());
            j->btnovacaptcha->click();
            QCOMPARE(j->edtcaptcha->text(), QString());
            QTest::keyClicks(j->edtcaptcha, QStringLiteral("4x7kq"));
            QCOMPARE(j->edtcaptcha->text(), QStringLiteral("4X7KQ"));
            j->btconsultar->click();
            QCOMPARE(j->EditRazaoSocial->text(),
                     QStringLiteral("COMERCIO EXEMPLO LTDA")); // doubled blank removed
            QCOMPARE(j->EditAbertura->text(), QStringLiteral("15/03/2001"));
            QCOMPARE(j->ListCNAE2->count(), 2);
            j->btconfirmar->click();
        });
        const TCadastro_cliente c = consulta_cnpj_rfb(QStringLiteral("11222333000181"));
        QVERIFY(c.consultou);
        QCOMPARE(c.cnpj, QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(c.ie, QString());
        QCOMPARE(c.nome, QStringLiteral("COMERCIO EXEMPLO LTDA"));
        QCOMPARE(c.complemento, QStringLiteral("SALA 2"));
        QCOMPARE(c.cep, QStringLiteral("01.305-000"));
        QCOMPARE(c.fone, QStringLiteral("(11) 3333-4444"));
        QCOMPARE(c.email, QStringLiteral("contato@exemplo.com.br"));
        QCOMPARE(c.uf, QStringLiteral("SP"));
        QCOMPARE(seam.mensagens.size(), 1);
        QVERIFY(seam.recusou(QStringLiteral("Os caracteres da imagem não foram preenchidos corretamente.")));
    }

    void janela_rfb_cancelar()
    {
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmconsultacnpjcaptcha*>(d);
            QTRY_VERIFY(!j->Imagem->pixmap().isNull());
            QTest::keyClicks(j->edtcaptcha, QStringLiteral("4X7KQ"));
            j->btconsultar->click();
            QVERIFY(!j->EditRazaoSocial->text().isEmpty());
            QTest::keyClick(j->edtcaptcha, Qt::Key_Escape);
        });
        const TCadastro_cliente c = consulta_cnpj_rfb(QStringLiteral("11222333000181"));
        QVERIFY(!c.consultou);
        QCOMPARE(c.nome, QString());
    }

    // The page unreachable: the error is shown and the window stays usable.
    void janela_rfb_sem_pagina()
    {
        ConfigServicos s = config_;
        s.endereco_rfb = QStringLiteral("http://127.0.0.1:%1").arg(porta_livre());
        instala_servicos(s);
        InteracaoTeste seam;
        seam.ao_abrir([](QDialog* d) {
            auto* j = static_cast<Tfrmconsultacnpjcaptcha*>(d);
            QTRY_VERIFY(j->Imagem->pixmap().isNull());
            j->btconfirmar->click();
            QVERIFY(j->isVisible());
        });
        const TCadastro_cliente c = consulta_cnpj_rfb(QStringLiteral("11222333000181"));
        instala_servicos(config_);
        QVERIFY(!c.consultou);
        QTRY_VERIFY(seam.mensagens.size() >= 2);
        QVERIFY(seam.mensagens[0].texto.startsWith(QStringLiteral("Não foi possível obter a imagem")));
    }
};

QTEST_MAIN(TstRegistros)
#include "tst_registros.moc"
