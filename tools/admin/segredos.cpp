#include "segredos.h"

#include "comum/erros.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

QString le_segredo(const QString& arquivo, const char* variavel)
{
    if (!arquivo.isEmpty()) {
        QFile f;
        const bool aberto = arquivo == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                           : (f.setFileName(arquivo), f.open(QIODevice::ReadOnly));
        if (!aberto)
            throw ErroCadastros(QStringLiteral("Não foi possível ler a senha do arquivo %1.").arg(arquivo));
        QByteArray linha = f.readLine();
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        return QString::fromUtf8(linha);
    }
    if (variavel)
        return qEnvironmentVariable(variavel);
    return {};
}

void recusa_senha_na_linha(const QString& parametros)
{
    static const QRegularExpression senha(QStringLiteral("(^|\\s)password\\s*="),
                                          QRegularExpression::CaseInsensitiveOption);
    if (senha.match(parametros).hasMatch())
        throw ErroCadastros(QStringLiteral(
            "A senha do PostgreSQL não pode ir na linha de comando (qualquer usuário deste computador a vê na "
            "lista de processos). Tire \"password=...\" de --pg e informe a senha por --pg-senha-arquivo ARQUIVO "
            "(\"-\" lê da entrada padrão), pela variável PGPASSWORD ou pelo arquivo ~/.pgpass."));
}

void opcoes_banco(QCommandLineParser& p)
{
    p.addOption({"sqlite", "Arquivo do banco SQLite.", "ARQUIVO"});
    p.addOption({"pg",
                 "Parâmetros do servidor PostgreSQL: \"host=... port=... dbname=... user=...\" (sem a senha).",
                 "PARAMETROS"});
    p.addOption({"pg-senha-arquivo",
                 "Arquivo cuja primeira linha é a senha do PostgreSQL (\"-\": entrada padrão). Sem ele valem "
                 "--senha-stdin, PGPASSWORD e ~/.pgpass.",
                 "ARQUIVO"});
    p.addOption({"senha-stdin", "Lê a senha do PostgreSQL da primeira linha da entrada padrão."});
}

Destino servidor_de(const QCommandLineParser& p, const QString& opcao)
{
    recusa_senha_na_linha(p.value(opcao));
    Destino d = Destino::de_pg(p.value(opcao));
    // optionNames() holds the options given, so an option a command does
    // not declare is simply absent.
    const QStringList dadas = p.optionNames();
    if (dadas.contains(QStringLiteral("pg-senha-arquivo"))) {
        d.senha = le_segredo(p.value("pg-senha-arquivo"), nullptr);
    } else if (dadas.contains(QStringLiteral("senha-stdin"))) {
        // One line of standard input per run, however many servers ask.
        static const QString lida = le_segredo(QStringLiteral("-"), nullptr).trimmed();
        d.senha = lida;
    }
    // Otherwise no password here: the client library finds it in
    // PGPASSWORD or the password file, and a working folder written by
    // `local` or `migra --pasta` keeps none (the program finds it the same way).
    return d;
}

Destino destino_pg(const QCommandLineParser& p)
{
    return servidor_de(p, QStringLiteral("pg"));
}

Destino destino_de(const QCommandLineParser& p)
{
    if (p.isSet("sqlite") == p.isSet("pg"))
        throw ErroCadastros(
            "Informe o banco com --sqlite ARQUIVO ou com --pg \"host=... dbname=...\" (um dos dois).");
    return p.isSet("sqlite") ? Destino::de_sqlite(p.value("sqlite")) : servidor_de(p);
}
