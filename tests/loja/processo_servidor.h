#pragma once
// Starts cadastros-servidor on loopback for a test and reads the port it chose.
#include <QProcess>
#include <QStringList>

class ServidorTeste
{
public:
    explicit ServidorTeste(const QStringList& argumentos)
    {
        processo_.setProgram(QStringLiteral(CADASTROS_SERVIDOR));
        processo_.setArguments(argumentos + QStringList{QStringLiteral("--porta"), QStringLiteral("0")});
        processo_.start();
        if (!processo_.waitForStarted(5000))
            return;
        QByteArray linha;
        for (int i = 0; i < 100 && !linha.contains('\n'); ++i) {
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
    // What the server logged so far (its standard error).
    QString registro()
    {
        log_ += QString::fromUtf8(processo_.readAllStandardError());
        return log_;
    }

private:
    QProcess processo_;
    int porta_ = 0;
    QString log_;
};
