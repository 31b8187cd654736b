// A workstation that keeps writing: in each transaction one CFOP row and one
// ANP row with the same number, 1, 2, 3 ... until it is stopped. A copy taken
// meanwhile must hold both tables with the same numbers and no gap.
//   auxiliar_escritor <sqlite:arquivo | parametros do PostgreSQL>
// Prints "escrevendo" after its first commit.
#include "data/banco.h"

#include <QCoreApplication>
#include <QHash>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2)
        return 2;
    try {
        std::unique_ptr<Banco> b;
        if (a.at(1).startsWith(QLatin1String("sqlite:"))) {
            b = std::make_unique<Banco>(QString(), Banco::Motor::SQLite);
            b->abre_sqlite(a.at(1).mid(7));
        } else {
            QHash<QString, QString> c;
            for (const QString& par : a.at(1).split(u' ', Qt::SkipEmptyParts))
                c.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
            b = std::make_unique<Banco>(QString(), Banco::Motor::PostgreSQL);
            b->abre_postgres(c.value(QStringLiteral("host")), c.value(QStringLiteral("port")).toInt(),
                             c.value(QStringLiteral("dbname")), c.value(QStringLiteral("user")),
                             c.value(QStringLiteral("password")));
        }
        for (int i = 1; i < 10000000; ++i) {
            Transacao tr(*b);
            b->executa(QStringLiteral("insert into cfop (codigo, descricao) values (?, ?)"),
                       {QString::number(i), QStringLiteral("escrita %1").arg(i)});
            b->executa(QStringLiteral("insert into anp (codigo, descricao) values (?, ?)"),
                       {QString::number(i), QStringLiteral("escrita %1").arg(i)});
            tr.confirma();
            if (i == 1) {
                std::printf("escrevendo\n");
                std::fflush(stdout);
            }
        }
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 1;
    }
    return 0;
}
