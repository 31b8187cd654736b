// The second workstation of the shop tests: a program instance of its own
// (its own process, data module and connections) on the working folder it is
// given, doing one thing and exiting.
//   auxiliar_estacao PASTA salva NOME          saves a new client, prints its code
//   auxiliar_estacao PASTA apaga CODIGO        deletes a client
//   auxiliar_estacao PASTA produto CODIGO DESCRICAO   adds a product (searchable by its description)
//   auxiliar_estacao PASTA arquivos PORTA RETORNO DADOS
//       writes the note "obscli_77.txt" and the picture "cli_77.jpg" through the
//       file server at 127.0.0.1:PORTA (its one-shot server on RETORNO), with
//       the shop key of the cadastros.ini in PASTA, as the program reads it
#include "clients/salva_cliente.h"
#include "data/udm.h"
#include "services/servidor_arquivos.h"
#include "services/udmacbr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4 || !QDir::setCurrent(a.at(1)))
        return 2;
    try {
        if (a.at(2) == QLatin1String("arquivos") && a.size() >= 6) {
            ConfigArquivos c;
            c.remoto = true;
            c.endereco = QStringLiteral("127.0.0.1");
            c.porta = a.at(3).toInt();
            c.porta_embutido = a.at(4).toInt();
            c.dados = a.at(5);
            c.chave = config_servicos().chave_loja.toUtf8();
            QDir().mkpath(QStringLiteral("temp"));
            ClienteArquivos cli(c);
            QFile foto(QStringLiteral("cli_77.jpg"));
            if (!foto.open(QIODevice::WriteOnly))
                return 1;
            for (int i = 0; i < 5000; ++i)
                foto.write(QByteArray::number(i * 7919) + '\n');
            foto.close();
            const bool ok =
                cli.envia_texto(QStringLiteral("Nota escrita na estação B: entregar às 9h."),
                                c.dados + QStringLiteral("\\documentos"), QStringLiteral("obscli_77.txt")) &&
                cli.envia_arquivo(c.dados + QStringLiteral("\\imagens"), QStringLiteral("cli_77.jpg"),
                                  QDir::current().absoluteFilePath(QStringLiteral("cli_77.jpg")));
            std::printf(ok ? "ok\n" : "falhou\n");
            return ok ? 0 : 1;
        }
        Tdm modulo;
        instala_dm(&modulo);
        if (a.at(2) == QLatin1String("salva")) {
            FichaCliente ficha;
            ficha.nome = a.at(3);
            ficha.cliente = true;
            const int codigo = salvacli(modulo.dbdados(), ficha, true);
            std::printf("%d\n", codigo);
        } else if (a.at(2) == QLatin1String("produto") && a.size() >= 5) {
            modulo.dbdados().executa(QStringLiteral("insert into produtos (codigo, descricao, produto) values (?, ?, ?)"),
                                     {a.at(3).toInt(), a.at(4), a.at(4)});
        } else if (a.at(2) == QLatin1String("apaga")) {
            modulo.dbdados().executa(QStringLiteral("delete from cliente where codigo = ?"),
                                     {a.at(3).toInt()});
        } else {
            return 2;
        }
        instala_dm(nullptr);
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 1;
    }
    return 0;
}
