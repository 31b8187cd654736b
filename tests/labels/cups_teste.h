#pragma once
// A private CUPS scheduler for the raw-job tests: its own folder, a Unix
// socket the client library is pointed at (CUPS_SERVER), and a raw queue
// whose device is a small test backend that copies each job into a file.
// The scheduler's own "file:" device dropped raw jobs on a queue without
// filters here, so the queue uses this backend instead.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class CupsTeste {
public:
    CupsTeste()
    {
        if (!QFile::exists(QStringLiteral("/usr/sbin/cupsd")) || !QFile::exists(QStringLiteral("/usr/sbin/lpadmin"))) {
            motivo_ = QStringLiteral("CUPS não está instalado (scripts/dependencias.sh instala cups-daemon)");
            return;
        }
        const QString d = dir_.path();
        for (const char* sub : {"spool", "cache", "state", "log", "saida", "bin/backend"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(d, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(d + "/saida", QFileDevice::Permissions(0x7777));
        for (const char* x : {"filter", "daemon", "notifier", "cgi-bin", "monitor", "driver"})
            if (QFile::exists(QStringLiteral("/usr/lib/cups/") + x))
                QFile::link(QStringLiteral("/usr/lib/cups/") + x, d + "/bin/" + x);
        escreve(d + "/bin/backend/arquivo",
                "#!/bin/sh\n"
                "[ $# -eq 0 ] && { echo 'file arquivo \"Unknown\" \"Arquivo de teste\"'; exit 0; }\n"
                "destino=\"${DEVICE_URI#arquivo:}\"\n"
                "if [ -n \"$6\" ]; then cat \"$6\" > \"$destino.tmp\"; else cat > \"$destino.tmp\"; fi\n"
                "cat \"$destino.tmp\" >> \"$destino.todos\"\n"
                "mv \"$destino.tmp\" \"$destino\"\n");
        QFile::setPermissions(d + "/bin/backend/arquivo", QFileDevice::Permissions(0x7755));
        escreve(d + "/cupsd.conf", QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                                  "<Location />\n Order allow,deny\n Allow all\n</Location>\n"
                                                  "<Location /admin>\n Order allow,deny\n Allow all\n</Location>\n"
                                                  "<Policy default>\n <Limit All>\n  Order deny,allow\n </Limit>\n"
                                                  "</Policy>\n").arg(d).toUtf8());
        escreve(d + "/cups-files.conf",
                QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                               "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                               "TempDir %1/spool\nServerBin %1/bin\nUser lp\nGroup lp\nSystemGroup root\n")
                    .arg(d).toUtf8());
        cupsd_.start(QStringLiteral("/usr/sbin/cupsd"),
                     {"-f", "-c", d + "/cupsd.conf", "-s", d + "/cups-files.conf"});
        if (!cupsd_.waitForStarted(5000)) {
            motivo_ = QStringLiteral("cupsd não iniciou");
            return;
        }
        for (int i = 0; i < 50 && !QFile::exists(d + "/cups.sock"); ++i)
            QThread::msleep(100);
        qputenv("CUPS_SERVER", (d + "/cups.sock").toUtf8());
        if (QProcess::execute(QStringLiteral("/usr/sbin/lpadmin"),
                              {"-p", fila(), "-E", "-v", "arquivo:" + saida()}) != 0) {
            motivo_ = QStringLiteral("lpadmin não criou a fila de teste");
            return;
        }
        pronto_ = true;
    }
    ~CupsTeste()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            cupsd_.waitForFinished(5000);
        }
        qunsetenv("CUPS_SERVER");
    }
    bool pronto() const { return pronto_; }
    QString motivo() const { return motivo_; }
    QString fila() const { return QStringLiteral("etiquetas_teste"); }
    QString saida() const { return dir_.path() + "/saida/fila.prn"; }

    // The bytes the queue delivered (waits for the backend to finish).
    QByteArray entregue(int espera_ms = 10000) const
    {
        for (int i = 0; i < espera_ms / 100 && !QFile::exists(saida()); ++i)
            QThread::msleep(100);
        QFile f(saida());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every job delivered since the queue was made, one after the other.
    QByteArray todos() const
    {
        QFile f(saida() + QStringLiteral(".todos"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    static void escreve(const QString& arquivo, const QByteArray& texto)
    {
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
    }
    QTemporaryDir dir_;
    QProcess cupsd_;
    QString motivo_;
    bool pronto_ = false;
};
