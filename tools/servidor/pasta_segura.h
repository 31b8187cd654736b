#pragma once
// Files of the data folder opened without trusting what is on disk: a name
// that is a symbolic link, a device, a FIFO or a folder is refused, never
// followed or waited on; a read has a size limit; a write goes to a new
// temporary file beside the target and replaces the target's directory
// entry only when whole (rename never writes through a link).
//
// The folder is opened once per request (the data folder, then its
// sub-folder without following a link) and every file is reached relative
// to that folder's descriptor, so a link swapped in between a check and an
// open changes nothing.
#include <QString>
#include <QtGlobal>

enum class Abertura {
    Ok,
    NaoExiste,  // no such name in the folder
    NaoRegular, // a link, folder, device, FIFO or socket
    Grande,     // beyond the size limit
    Erro,       // anything else (permissions, I/O)
};

// A folder's descriptor, closed with the object.
class PastaAberta
{
public:
    // raiz: the data folder as configured; sub: empty (the data folder) or
    // the name of one of its sub-folders, which must be a real folder.
    PastaAberta(const QString& raiz, const QString& sub);
    ~PastaAberta();
    PastaAberta(const PastaAberta&) = delete;
    PastaAberta& operator=(const PastaAberta&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Opens nome for reading. On Ok, fd receives a descriptor the caller
    // closes and tamanho the file's size.
    Abertura abre_leitura(const QString& nome, qint64 limite, int& fd, qint64& tamanho) const;
    // Reads a whole file of at most limite bytes into dados.
    Abertura le_tudo(const QString& nome, qint64 limite, QByteArray& dados) const;

private:
    int fd_ = -1;
};

// A file written under a temporary name in the folder and put in place by
// conclui(). Destroyed without it, the temporary file goes away. It keeps
// its own descriptor of the folder, so it may outlive the PastaAberta.
class GravacaoSegura
{
public:
    GravacaoSegura(const PastaAberta& pasta, QString nome);
    ~GravacaoSegura();
    GravacaoSegura(const GravacaoSegura&) = delete;
    GravacaoSegura& operator=(const GravacaoSegura&) = delete;

    // Creates the temporary file; false when the target exists and is not a
    // regular file, or the folder cannot be written.
    bool abre();
    bool escreve(const char* dados, qint64 tamanho);
    // Syncs the data and replaces the target; false (and nothing changed)
    // when the target became something other than a regular file.
    bool conclui();
    void cancela();
    Abertura motivo() const { return motivo_; }

private:
    int pasta_ = -1;
    QString nome_;
    QByteArray temporario_;
    int fd_ = -1;
    Abertura motivo_ = Abertura::Ok;
};
