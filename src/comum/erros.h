#pragma once
// Error types of the program. Each carries a Portuguese message that a window
// can show as it is. They are caught only at the window or command boundary.
#include <QString>
#include <stdexcept>

class ErroCadastros : public std::runtime_error {
public:
    explicit ErroCadastros(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    // The text to show to the person.
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// A text that does not convert to a number or date (valor_do_texto of "-").
class ErroConversao : public ErroCadastros {
public:
    using ErroCadastros::ErroCadastros;
};

// An input/output failure of a file helper (grava_texto, tamanho_arquivo).
class ErroArquivo : public ErroCadastros {
public:
    using ErroCadastros::ErroCadastros;
};
