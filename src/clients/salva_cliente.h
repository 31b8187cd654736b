#pragma once
// Saving a client: the duplicate-document question, the INSERT or UPDATE with
// every column of the editor, the new code and its EAN-13 identifier, the
// notes file, the repositioning of `tblcli` and the offer of the company data
// to the lookup service.
//
// Every value goes to the database as a bound value, so whatever was typed
// ("D'ÁVILA", quotes, "%") is stored as typed; a failed statement rolls the
// whole save back and nothing is half-written.
#include <QDate>
#include <QString>
#include <QTime>

class Banco;

// What the editor's boxes and check boxes hold, as shown.
struct FichaCliente {
    QString codigo;  // edtcodigo (empty for a client never saved)
    QString id;      // edtidcli
    QString nome, fantasia, endereco, numero, complemento, bairro, referencia, cep, cidade, uf, cnpj, ie, fone,
        email, email_nfe, email_financeiro, contato, pagina;
    QString datacadastro, dtnascim;  // dd/mm/yyyy
    QString pai, mae, conjuge, naturalidade;
    QString limite;         // edtlimite
    QString servico;        // edtservico
    QString representante;  // edtcod_representante
    QString obs;            // edtobs: the notes file
    // Check boxes; a blank form has the fee, client and supplier checked.
    bool servico_cobrar_taxa = true;
    bool limitar = false;
    bool cliente = true;
    bool fornecedor = true;
    bool alerta = false;
    bool bloqueio = false;
};

// The moment a save happens (tests give a fixed one).
struct MomentoSalva {
    QDate hoje = QDate::currentDate();
    QTime agora = QTime::currentTime();
};

// Checks what cannot be written as it stands: a text longer than its box, a
// limit, service or representative that is no number. Returns the message to
// show, or an empty text when the record can be written.
QString confere_ficha(const FichaCliente& ficha);

// Code of another client (not `codigo_atual`) whose `cnpj` is exactly the
// text given; 0 when there is none.
int cliente_com_documento(Banco& banco, const QString& cnpj, const QString& codigo_atual);

// The branch number of the company (`sistema.filial`, 0 when missing).
int filial_empresa(Banco& banco);

// Writes the record (the statement part of the save). A new client gets its
// code from the client counter and its identifier; an existing one keeps its
// code and gets an identifier when it has none (`ficha.id` is filled). The
// statement runs in one transaction. Returns the code written. Throws
// ErroCadastros (a refusal of confere_ficha, or a record to update that no
// longer exists) or ErroBanco; on any throw nothing was written.
int salvacli(Banco& banco, FichaCliente& ficha, bool novo, const MomentoSalva& momento = {});

// The save flow of the editor's "&Salvar" on the data module: duplicate
// question, salvacli, notes file, `tblcli` positioned on the saved client,
// company data offered to the lookup service. Refusals and errors are shown
// through the seam (beep, then the message) and leave `ficha` and `novo` as
// they were.
enum class ResultadoSalva {
    Inserido,    // a new client written; `ficha.codigo`/`ficha.id` hold its code and id, `novo` is FALSE
    Atualizado,  // an existing client rewritten (maybe the one the duplicate question named)
    Desistiu,    // the duplicate question was answered no: nothing written
    Falhou       // refused or failed: message shown, nothing written
};
ResultadoSalva salva_cliente(FichaCliente& ficha, bool& novo, const MomentoSalva& momento = {});

// Name of the notes file of a client ("obscli_" + code + ".txt").
QString arquivo_obs_cliente(qint64 codigo);
