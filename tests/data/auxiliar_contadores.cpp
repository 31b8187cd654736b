// Takes numbers from a counter in a loop and prints them, one per line: run
// several at once by the counter test to show no number is handed out twice.
//   auxiliar_contadores <sqlite:arquivo | parametros do PostgreSQL> produto|cliente <quantos>
#include "data/banco.h"
#include "data/contadores.h"

#include <QCoreApplication>
#include <QHash>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4)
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
        const bool produto = a.at(2) == QLatin1String("produto");
        const int n = a.at(3).toInt();
        for (int i = 0; i < n; ++i) {
            const int v = produto ? proximo_codigo_produto(*b) : proximo_codigo_cliente(*b);
            std::printf("%d\n", v);
        }
    } catch (const ErroCadastros& e) {
        std::fprintf(stderr, "%s\n", e.mensagem().toUtf8().constData());
        return 1;
    }
    return 0;
}
