// cadastros-servidor: the shop's file server. Serves one data folder (the
// notes files in "documentos", the pictures in "imagens", "compras" and
// "os") to the workstations on TCP port 12003.
//
//   cadastros-servidor --pasta /srv/cadastros/dados --chave-arquivo ARQUIVO
//       [--porta 12003] [--redes 192.168.0.0/24,...] [--escuta ENDEREÇO]
//       [--apelido TEXTO]... [--porta-retorno 80] [--limite-arquivo MB]
//       [--max-por-estacao N] [--usuario NOME]
//
// The shop key is read from a file only its owner may read ("-": the
// standard input), never from the command line, and only requests proved
// with it are answered.
//
// It prints "porta N" once it listens; one log line per request goes to the
// standard error (the service journal), never the contents of a file.
#include "services/servidor_arquivos.h"
#include "servidor_loja.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <sys/stat.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace
{
void escreve_erro(const QString& t)
{
    std::fprintf(stderr, "%s\n", t.toUtf8().constData());
    std::fflush(stderr);
}

// The shop key from its file: a regular file that only its owner can read or
// write (as ssh does with private keys), or the standard input.
bool le_chave(const QString& arquivo, QByteArray& chave, QString& erro)
{
    QFile f;
    if (arquivo == QLatin1String("-")) {
        if (!f.open(stdin, QIODevice::ReadOnly)) {
            erro = QStringLiteral("Não foi possível ler a chave da loja da entrada padrão.");
            return false;
        }
    } else {
        struct stat st {};
        if (::stat(QFile::encodeName(arquivo).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
            erro = QStringLiteral("O arquivo da chave da loja %1 não existe.").arg(arquivo);
            return false;
        }
        if (st.st_mode & (S_IRWXG | S_IRWXO)) {
            erro = QStringLiteral("O arquivo da chave da loja %1 pode ser lido por outros usuários; "
                                  "deixe-o só para o dono (chmod 600).")
                       .arg(arquivo);
            return false;
        }
        f.setFileName(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("Não foi possível ler o arquivo da chave da loja %1.").arg(arquivo);
            return false;
        }
    }
    chave = f.read(4096).split('\n').value(0).trimmed();
    if (chave.size() < 16) {
        erro = QStringLiteral("A chave da loja está vazia ou é curta demais (16 caracteres ou mais).");
        return false;
    }
    return true;
}

// Started by root (to reach a folder or a port), the server keeps running as
// the named unprivileged user.
bool troca_usuario(const QString& nome, QString& erro)
{
    const passwd* u = getpwnam(nome.toLocal8Bit().constData());
    if (!u) {
        erro = QStringLiteral("Usuário %1 não existe.").arg(nome);
        return false;
    }
    if (initgroups(u->pw_name, u->pw_gid) != 0 || setgid(u->pw_gid) != 0 || setuid(u->pw_uid) != 0) {
        erro = QStringLiteral("Não foi possível passar a executar como %1.").arg(nome);
        return false;
    }
    if (setuid(0) == 0) {
        erro = QStringLiteral("O servidor ainda poderia voltar a ser root; parando.");
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cadastros-servidor"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Servidor de arquivos da loja: notas, documentos e imagens da pasta de dados para as estações."));
    p.addHelpOption();
    p.addOption({"pasta", "Pasta de dados servida (com documentos, imagens, compras e os).", "PASTA"});
    p.addOption({"porta", "Porta TCP (padrão 12003; 0 = qualquer porta livre).", "N", "12003"});
    p.addOption({"escuta", "Endereço em que escuta (padrão: todos).", "ENDERECO"});
    p.addOption({"redes",
                 "Redes das estações permitidas, separadas por vírgula (ex.: 192.168.0.0/24). Padrão: este "
                 "computador e as redes privadas a que ele está ligado.",
                 "REDES"});
    p.addOption({"apelido",
                 "Outro nome da pasta de dados como as estações o enviam (ex.: c:\\xel\\rv17-x\\dados). "
                 "Pode repetir.",
                 "TEXTO"});
    p.addOption({"porta-retorno", "Porta do servidor das estações de onde um envio é buscado (padrão 80).",
                 "N", "80"});
    p.addOption({"limite-arquivo", "Tamanho máximo de um arquivo, em MB (padrão 64).", "MB", "64"});
    p.addOption({"tempo-pedido", "Segundos para um pedido chegar inteiro (padrão 10).", "S", "10"});
    p.addOption({"chave-arquivo",
                 "Arquivo com a chave da loja (só o dono pode ler; \"-\" = entrada padrão). Obrigatório.",
                 "ARQUIVO"});
    p.addOption({"max-por-estacao", "Conexões abertas ao mesmo tempo de um mesmo computador (padrão 16).", "N",
                 "16"});
    p.addOption({"usuario", "Usuário sem privilégios com que o servidor continua, quando iniciado como root.",
                 "NOME"});
    p.process(app);

    ConfigServidor c;
    c.raiz = p.value("pasta");
    if (c.raiz.isEmpty()) {
        escreve_erro(QStringLiteral("Informe a pasta de dados com --pasta PASTA."));
        return 2;
    }
    bool ok = false;
    bool ok_retorno = false;
    const int porta = p.value("porta").toInt(&ok);
    const int retorno = p.value("porta-retorno").toInt(&ok_retorno);
    if (!ok || !ok_retorno || porta < 0 || porta > 65535 || retorno <= 0 || retorno > 65535) {
        escreve_erro(QStringLiteral("Porta inválida."));
        return 2;
    }
    c.porta = quint16(porta);
    c.porta_retorno = quint16(retorno);
    const qint64 mb = p.value("limite-arquivo").toLongLong(&ok);
    if (!ok || mb <= 0) {
        escreve_erro(QStringLiteral("--limite-arquivo espera um número de MB."));
        return 2;
    }
    c.limite_arquivo = mb * 1024 * 1024;
    const int tempo = p.value("tempo-pedido").toInt(&ok);
    if (!ok || tempo <= 0) {
        escreve_erro(QStringLiteral("--tempo-pedido espera um número de segundos."));
        return 2;
    }
    c.tempo_pedido_ms = tempo * 1000;
    c.max_por_endereco = p.value("max-por-estacao").toInt(&ok);
    if (!ok || c.max_por_endereco <= 0) {
        escreve_erro(QStringLiteral("--max-por-estacao espera um número de conexões."));
        return 2;
    }
    {
        QString erro;
        if (!p.isSet("chave-arquivo")) {
            escreve_erro(QStringLiteral("Informe o arquivo da chave da loja com --chave-arquivo ARQUIVO "
                                        "(scripts/servidor.sh o cria em /etc/cadastros/chave-loja)."));
            return 2;
        }
        if (!le_chave(p.value("chave-arquivo"), c.chave, erro)) {
            escreve_erro(erro);
            return 2;
        }
    }
    if (p.isSet("escuta") && !c.escuta.setAddress(p.value("escuta"))) {
        escreve_erro(QStringLiteral("Endereço inválido: %1").arg(p.value("escuta")));
        return 2;
    }
    // A workstation whose settings name no data folder sends the program's
    // built-in one: it means this data folder too.
    c.apelidos = p.values("apelido") << pasta_dados_padrao;
    if (p.isSet("redes")) {
        QString erro;
        if (!le_redes(p.value("redes"), c.redes, &erro) || c.redes.isEmpty()) {
            escreve_erro(erro.isEmpty() ? QStringLiteral("Nenhuma rede em --redes.") : erro);
            return 2;
        }
    } else {
        c.redes = redes_privadas_locais();
    }

    ServidorLoja servidor(c, [](const QString& linha) { escreve_erro(linha); });
    QString erro;
    if (!servidor.escuta(&erro)) {
        escreve_erro(erro);
        return 1;
    }
    if (p.isSet("usuario") && geteuid() == 0) {
        if (!troca_usuario(p.value("usuario"), erro)) {
            escreve_erro(erro);
            return 1;
        }
    } else if (geteuid() == 0) {
        escreve_erro(QStringLiteral("Aviso: o servidor está rodando como root; use --usuario."));
    }
    QStringList redes;
    for (const RedePermitida& r : servidor.config().redes)
        redes << r.texto();
    escreve_erro(QStringLiteral("Servindo %1 na porta %2 para as redes %3.")
                     .arg(servidor.config().raiz)
                     .arg(servidor.porta())
                     .arg(redes.join(QStringLiteral(", "))));
    std::printf("porta %u\n", unsigned(servidor.porta()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
