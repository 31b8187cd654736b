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
                 "PGPASSWORD e ~/.pgpass.",
                 "ARQUIVO"});
}

Destino destino_pg(const QCommandLineParser& p)
{
    recusa_senha_na_linha(p.value("pg"));
    Destino d = Destino::de_pg(p.value("pg"));
    if (p.isSet("pg-senha-arquivo"))
        d.senha = le_segredo(p.value("pg-senha-arquivo"), nullptr);
    else
        d.senha = le_segredo({}, "PGPASSWORD"); // what the client library would read; `local` stores it
    return d;
}

Destino destino_de(const QCommandLineParser& p)
{
    if (p.isSet("sqlite") == p.isSet("pg"))
        throw ErroCadastros(
            "Informe o banco com --sqlite ARQUIVO ou com --pg \"host=... dbname=...\" (um dos dois).");
    return p.isSet("sqlite") ? Destino::de_sqlite(p.value("sqlite")) : destino_pg(p);
}
