#include "pasta_segura.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
Abertura motivo_de_errno(int e)
{
    switch (e) {
    case ENOENT:
        return Abertura::NaoExiste;
    case ELOOP:   // the name is a symbolic link (O_NOFOLLOW)
    case ENOTDIR: // a folder expected, something else found
    case EISDIR:
    case ENXIO: // a FIFO without writer, a device
        return Abertura::NaoRegular;
    default:
        return Abertura::Erro;
    }
}

// The target's current kind: Ok for a regular file or no file at all.
Abertura confere_alvo(int pasta, const QByteArray& nome)
{
    struct stat st {};
    if (fstatat(pasta, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Abertura::Ok : Abertura::Erro;
    return S_ISREG(st.st_mode) ? Abertura::Ok : Abertura::NaoRegular;
}
} // namespace

PastaAberta::PastaAberta(const QString& raiz, const QString& sub)
{
    const int r = ::open(QFile::encodeName(raiz).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r < 0 || sub.isEmpty()) {
        fd_ = r;
        return;
    }
    fd_ = ::openat(r, QFile::encodeName(sub).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(r);
}

PastaAberta::~PastaAberta()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Abertura PastaAberta::abre_leitura(const QString& nome, qint64 limite, int& fd, qint64& tamanho) const
{
    fd = -1;
    if (fd_ < 0)
        return Abertura::Erro;
    // O_NONBLOCK: a FIFO put in the folder must not hold the server on open.
    const int f = ::openat(fd_, QFile::encodeName(nome).constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f < 0)
        return motivo_de_errno(errno);
    struct stat st {};
    if (::fstat(f, &st) != 0) {
        ::close(f);
        return Abertura::Erro;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(f);
        return Abertura::NaoRegular;
    }
    if (st.st_size > limite) {
        ::close(f);
        return Abertura::Grande;
    }
    // Regular files never block; the flag only mattered for the open.
    ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
    fd = f;
    tamanho = st.st_size;
    return Abertura::Ok;
}

Abertura PastaAberta::le_tudo(const QString& nome, qint64 limite, QByteArray& dados) const
{
    int fd = -1;
    qint64 tamanho = 0;
    const Abertura a = abre_leitura(nome, limite, fd, tamanho);
    if (a != Abertura::Ok)
        return a;
    // The file may grow after the check: never read past the limit.
    dados.resize(qsizetype(tamanho) + 1);
    qint64 lidos = 0;
    while (lidos < dados.size()) {
        const ssize_t n = ::read(fd, dados.data() + lidos, size_t(dados.size() - lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return Abertura::Erro;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    ::close(fd);
    if (lidos > limite)
        return Abertura::Grande;
    dados.resize(qsizetype(lidos));
    return Abertura::Ok;
}

GravacaoSegura::GravacaoSegura(const PastaAberta& pasta, QString nome)
    : pasta_(pasta.ok() ? ::fcntl(pasta.fd(), F_DUPFD_CLOEXEC, 0) : -1), nome_(std::move(nome))
{
}

GravacaoSegura::~GravacaoSegura()
{
    cancela();
    if (pasta_ >= 0)
        ::close(pasta_);
}

bool GravacaoSegura::abre()
{
    if (pasta_ < 0) {
        motivo_ = Abertura::Erro;
        return false;
    }
    motivo_ = confere_alvo(pasta_, QFile::encodeName(nome_));
    if (motivo_ != Abertura::Ok)
        return false;
    // A name no request can give (leading dot), created new.
    for (int tentativa = 0; tentativa < 8 && fd_ < 0; ++tentativa) {
        temporario_ = ".cadastros-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36) + ".tmp";
        fd_ = ::openat(pasta_, temporario_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0640);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporario_.clear();
        motivo_ = Abertura::Erro;
        return false;
    }
    return true;
}

bool GravacaoSegura::escreve(const char* dados, qint64 tamanho)
{
    if (fd_ < 0)
        return false;
    while (tamanho > 0) {
        const ssize_t n = ::write(fd_, dados, size_t(tamanho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            motivo_ = Abertura::Erro;
            return false;
        }
        dados += n;
        tamanho -= n;
    }
    return true;
}

bool GravacaoSegura::conclui()
{
    if (fd_ < 0)
        return false;
    const bool gravou = ::fsync(fd_) == 0;
    ::close(fd_);
    fd_ = -1;
    const QByteArray alvo = QFile::encodeName(nome_);
    // The target may have been replaced by a link or a folder meanwhile:
    // refused, and even a link swapped in after this check is only replaced
    // (rename works on the directory entry), never written through.
    motivo_ = gravou ? confere_alvo(pasta_, alvo) : Abertura::Erro;
    if (motivo_ != Abertura::Ok || ::renameat(pasta_, temporario_.constData(), pasta_, alvo.constData()) != 0) {
        if (motivo_ == Abertura::Ok)
            motivo_ = Abertura::Erro;
        cancela();
        return false;
    }
    temporario_.clear();
    return true;
}

void GravacaoSegura::cancela()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporario_.isEmpty()) {
        ::unlinkat(pasta_, temporario_.constData(), 0);
        temporario_.clear();
    }
}
