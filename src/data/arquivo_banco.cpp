#include "data/arquivo_banco.h"

#include "data/banco.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

QString sistema_de_arquivos(const QString& pasta)
{
    const QStorageInfo s(pasta);
    return s.isValid() ? QString::fromUtf8(s.fileSystemType()) : QString();
}

bool sistema_de_rede(const QString& tipo)
{
    static const QStringList rede = {
        QStringLiteral("nfs"),  QStringLiteral("nfs4"),       QStringLiteral("cifs"), QStringLiteral("smb"),
        QStringLiteral("smb2"), QStringLiteral("smb3"),       QStringLiteral("smbfs"), QStringLiteral("9p"),
        QStringLiteral("afs"),  QStringLiteral("ceph"),       QStringLiteral("glusterfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.glusterfs"), QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.rclone"),
    };
    return rede.contains(tipo.trimmed().toLower());
}

QString aviso_banco_em_rede(const QString& pasta)
{
    const QString tipo = sistema_de_arquivos(pasta);
    if (!sistema_de_rede(tipo))
        return {};
    return QStringLiteral("O banco de dados está numa pasta de rede (%1: %2). Nesse tipo de pasta o SQLite não "
                          "garante o travamento entre computadores e duas gravações ao mesmo tempo podem "
                          "danificar o arquivo. Use-o em um só computador, com a pasta de dados no próprio disco, "
                          "ou passe a loja para um servidor PostgreSQL (\"cadastros-admin migra\") para vários "
                          "computadores.")
        .arg(tipo, QDir::toNativeSeparators(pasta));
}

QString causa_sem_abrir_sqlite(const QString& arquivo)
{
    const QFileInfo f(arquivo);
    if (!f.exists())
        return {};
    if (!f.isReadable())
        return QStringLiteral("O arquivo %1 não pode ser lido por este usuário; dê a ele permissão de leitura "
                              "(por exemplo, copie-o para uma pasta deste usuário).")
            .arg(f.absoluteFilePath());
    const QFileInfo pasta(f.absolutePath());
    // The write-ahead log ("-wal" and "-shm" beside the file) is made in the
    // file's folder by whoever opens it, even only to read.
    const bool registro_existe = QFileInfo::exists(arquivo + QStringLiteral("-wal")) &&
                                 QFileInfo::exists(arquivo + QStringLiteral("-shm"));
    if (!pasta.isWritable() && !registro_existe)
        return QStringLiteral("O banco de dados %1 não pode ser aberto: a pasta %2 não permite gravação a este "
                              "usuário, e o SQLite precisa criar nela o registro de gravações (arquivos \"-wal\" e "
                              "\"-shm\"). Dê a este usuário permissão de gravar na pasta (ou copie o arquivo para "
                              "uma pasta que ele possa gravar) e tente de novo.")
            .arg(f.absoluteFilePath(), pasta.absoluteFilePath());
    if (!f.isWritable())
        return QStringLiteral("O arquivo %1 não permite gravação a este usuário; dê a ele permissão de gravar no "
                              "arquivo e na pasta e tente de novo.")
            .arg(f.absoluteFilePath());
    return {};
}

QString defeitos_sqlite(Banco& banco, bool completa)
{
    if (banco.motor() != Banco::Motor::SQLite)
        return {};
    QSqlQuery q(banco.conexao());
    q.setForwardOnly(true);
    const QString sql = completa ? QStringLiteral("pragma integrity_check(20)") : QStringLiteral("pragma quick_check(20)");
    if (!q.exec(sql))
        return q.lastError().databaseText().trimmed();
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    if (q.lastError().isValid())
        r << q.lastError().databaseText().trimmed();
    if (r == QStringList{QStringLiteral("ok")})
        return {};
    return r.isEmpty() ? QStringLiteral("sem resposta da verificação") : r.join(QStringLiteral("; "));
}
