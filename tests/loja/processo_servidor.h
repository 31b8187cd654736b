#pragma once
// Starts cadastros-servidor on loopback for a test and reads the port it chose.
// The shop key goes in a file only its owner reads, as scripts/servidor.sh
// keeps it, unless the test passes its own --chave-arquivo.
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The shop key of the tests' server and workstations.
inline const QByteArray chave_teste = "chave-de-teste-da-loja-0123456789";

class ServidorTeste
{
public:
    explicit ServidorTeste(QStringList argumentos)
    {
        if (!argumentos.contains(QStringLiteral("--chave-arquivo"))) {
            const QString arquivo = pasta_chave_.filePath(QStringLiteral("chave-loja"));
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly) ||
                !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                return;
            f.write(chave_teste + '\n');
            f.close();
            argumentos << QStringLiteral("--chave-arquivo") << arquivo;
        }
        processo_.setProgram(QStringLiteral(CADASTROS_SERVIDOR));
        processo_.setArguments(argumentos + QStringList{QStringLiteral("--porta"), QStringLiteral("0")});
        processo_.start();
        if (!processo_.waitForStarted(5000))
            return;
        QByteArray linha;
        for (int i = 0; i < 100 && !linha.contains('\n') && processo_.state() == QProcess::Running; ++i) {
            processo_.waitForReadyRead(100);
            linha += processo_.readAllStandardOutput();
        }
        if (linha.startsWith("porta "))
            porta_ = linha.mid(6).trimmed().toInt();
    }
    ~ServidorTeste()
    {
        processo_.kill();
        processo_.waitForFinished(3000);
    }
    int porta() const { return porta_; }
    bool ativo() const { return porta_ > 0; }
    qint64 pid() const { return processo_.processId(); }
    // What the server logged so far (its standard error).
    QString registro()
    {
        log_ += QString::fromUtf8(processo_.readAllStandardError());
        return log_;
    }
    // Waits for a server that refused to start; its exit code.
    int termina()
    {
        processo_.waitForFinished(5000);
        return processo_.exitCode();
    }

private:
    QTemporaryDir pasta_chave_;
    QProcess processo_;
    int porta_ = 0;
    QString log_;
};
