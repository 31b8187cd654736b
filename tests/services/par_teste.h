#pragma once
// Starts a test peer of tools/pares on loopback and reads the port it chose.
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTest>

class ParTeste
{
public:
    explicit ParTeste(const QStringList& argumentos)
    {
        processo_.setProgram(QStringLiteral(CADASTROS_PARES));
        processo_.setArguments(argumentos + QStringList{QStringLiteral("--porta"), QStringLiteral("0")});
        processo_.setProcessChannelMode(QProcess::SeparateChannels);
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
    ~ParTeste()
    {
        processo_.kill();
        processo_.waitForFinished(3000);
    }
    int porta() const { return porta_; }
    bool ativo() const { return porta_ > 0; }

private:
    QProcess processo_;
    int porta_ = 0;
};

// A port free right now on this computer.
inline int porta_livre()
{
    QTcpServer s;
    s.listen(QHostAddress::Any, 0);
    return s.serverPort();
}
