#pragma once
// A working folder with its data module, one client and one product, and
// the picture files travelling either through a local data folder or through
// the file-server test peer on loopback (remote), as the program would.
#include "banco_teste.h"
#include "data/banco.h"
#include "images/imagens.h"
#include "services/servidor_arquivos.h"
#include "../services/par_teste.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

struct FixtureImagens {
    PastaTeste pasta;
    QTemporaryDir raiz;  // the file server's folder (remote)
    std::unique_ptr<ParTeste> par;
    std::unique_ptr<ClienteArquivos> arquivos;
    bool remoto = false;

    FixtureImagens(const QString& motor, bool remoto_ = false) : pasta(motor), remoto(remoto_)
    {
        if (!pasta.pronto())
            return;
        pasta.cria_dm();
        Banco& b = banco();
        b.executa(QStringLiteral("insert into cliente (codigo, nome) values (7, 'JOAO SILVA')"));
        b.executa(QStringLiteral("insert into produtos (codigo, descricao) values (12, 'PARAFUSO')"));
        ConfigArquivos c;
        c.trabalho = pasta.pasta();
        if (remoto) {
            const int retorno = porta_livre();
            par = std::make_unique<ParTeste>(QStringList{QStringLiteral("arquivos"), QStringLiteral("--pasta"),
                                                         raiz.path(), QStringLiteral("--porta-retorno"),
                                                         QString::number(retorno)});
            c.remoto = true;
            c.endereco = QStringLiteral("127.0.0.1");
            c.porta = par->porta();
            c.dados = raiz.path();
            c.porta_embutido = retorno;
            QDir(raiz.path()).mkpath(QStringLiteral("imagens"));
        } else {
            c.dados = pasta.pasta_dados();
            QDir(pasta.pasta_dados()).mkpath(QStringLiteral("imagens"));
        }
        arquivos = std::make_unique<ClienteArquivos>(c);
        ServicosImagens& s = servicos_imagens();
        ClienteArquivos* a = arquivos.get();
        s.pasta_dados = [a] { return a->pasta_dados(); };
        s.baixa_arquivo = [a](const QString& p, const QString& n) { return a->baixa_arquivo(p, n); };
        s.envia_arquivo = [a](const QString& p, const QString& n, const QString& o) { return a->envia_arquivo(p, n, o); };
        s.copia_local = [a](const QString& n) { return a->copia_local(n); };
    }
    ~FixtureImagens() { restaura_servicos_imagens(); }

    bool pronto() const { return pasta.pronto() && (!remoto || (par && par->ativo())); }
    Banco& banco() { return pasta.modulo().dbdados(); }
    // Where the pictures really are (the data folder's or the server's).
    QString imagens() const
    {
        return (remoto ? raiz.path() : pasta.pasta_dados()) + QStringLiteral("/imagens");
    }
    // Writes a small picture; its colour tells pictures apart.
    static bool grava_figura(const QString& caminho, QColor cor = Qt::red, const char* formato = "JPEG")
    {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(cor);
        return img.save(caminho, formato);
    }
    void foto(QColor cor = Qt::red) { grava_figura(QDir(pasta.pasta()).filePath(QStringLiteral("foto.jpg")), cor); }
    int linhas(const QString& tabela)
    {
        return banco().escalar(QStringLiteral("select count(*) from %1").arg(tabela)).toInt();
    }
};

#define FIXTURE_OU_PULA(f)                                                                                             \
    do {                                                                                                               \
        if (!(f).pronto())                                                                                             \
            QSKIP(qPrintable((f).pasta.motivo().isEmpty() ? QStringLiteral("par de arquivos não iniciou")             \
                                                          : (f).pasta.motivo()));                                      \
    } while (0)
