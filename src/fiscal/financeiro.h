#pragma once
// Payment forms, installment plans, cost centres, financial accounts and
// their bank-slip settings: the fixed lists the windows offer, what their
// boxes hold, and the saves (one transaction each, bound values). No widgets.
#include <QString>
#include <QStringList>

class Banco;
class Cursor;

// The fixed lists, index 0 first (the stored codes are the indexes).
const QStringList& eventos_forma();          // "Evento da forma"
const QStringList& formas_nfce();            // "Forma a ser utilizada na NFCe"
const QStringList& bandeiras_cartao();       // "Bandeira do cartão"
const QStringList& tipos_operacao();         // "Tipo de operação"
const QStringList& tipos_financiamento();    // "Tipo de Financiamento"
const QStringList& bancos_bloqueto();        // "Banco"
const QStringList& tipos_inscricao();        // "Tipo de Cadastro"
const QStringList& formas_emissao();         // "Forma de emissão"
const QStringList& layouts_impressao();      // "Layout de impressão"
const QStringList& layouts_remessa();        // "Layout de remessa"

// ---- payment forms ----
struct FichaForma {
    bool nova = true;
    int codigo = 0;  // existing form
    QString descricao, atalho, prazo, encargo, codigo_cli, nome_cli, rede;
    int evento = 0;
    bool imprimeadicional = false, imprimirtermo = false;
    int forma_nfce = 10;     // "Outro"
    int bandeira = -1;       // none chosen
    int tipo_operacao = 0, tipo_financiamento = 0;
};
// The boxes of an existing form (`tblformas`'s current row).
FichaForma ficha_forma(const Cursor& tblformas);
// Refuses an empty description ("Não é possível salvar a forma, falta dados
// !!"); otherwise appends or updates. Returns the form's code. With `antes`
// (the form as the window showed it) an update writes only the fields that
// differ from it, so a field nobody touched keeps its stored value.
int salva_forma(Banco& banco, const FichaForma& ficha, const FichaForma* antes = nullptr);

// ---- installment plans ----
struct FichaPlano {
    bool novo = true;
    qint64 linha = 0;  // the row changed (hidden row key)
    QString descricao, parcelas, periodo, partida, forma, vencimento;
    int tipo = 0;                 // 0 "Usar prazos", 1 "Periódico mensal"
    int inicio = 0;               // 0 "Mês corrente", 1 "Mês subsequente"
    bool aplicar_juro = false, com_entrada = false;
};
FichaPlano ficha_plano(const Cursor& tblpgto);
// The defaults of the save: empty count 1, empty period and first 0, a due
// day outside 1 to 31 becomes 99.
FichaPlano normaliza_plano(FichaPlano ficha);
// Appends (with the next free code) or updates the plan. Returns its code.
int salva_plano(Banco& banco, const FichaPlano& ficha);

// ---- cost centres and accounts ----
// Refuses an empty description ("Falta dados para salvar o registro !");
// updates the centre with that code or appends one. Returns the code.
int salva_cc(Banco& banco, int codigo, const QString& descricao, bool custo);
// Refuses an empty description ("Falta dados para salvar o registro !!").
int salva_conta(Banco& banco, int codigo, const QString& descricao);

// ---- bank-slip settings of an account ----
struct FichaBloqueto {
    int banco = 0;  // index in bancos_bloqueto()
    QString agencia, digito_agencia, conta, digito_conta, codigo_cedente, convenio, carteira, modalidade;
    QString nosso_numero, tipo_doc;
    int pessoa = 0;
    QString cnpj, nome, endereco, numero, complemento, bairro, cep, cidade, uf;
    int forma = 0, layout_impressao = 0, layout_remessa = 0;
    QString juros, desconto, multa, tolerancia, local_pgto, mensagem;
    QString pasta_remessa, pasta_retorno, pasta_logo, pasta_pdf;
    bool comprovante = false, imprime_mensagem = false, aceite = false, ativar = false;
};
// The boxes from `tblcontas`'s current row ("-1" bank shows the first bank).
FichaBloqueto ficha_bloqueto(const Cursor& tblcontas);
// With "Ativar conta": agency, account and payee code are required ("Falta
// dados para ativar a conta !"), then every field is written. Without it
// every bank-slip field is emptied except `nosso_numero`. One transaction.
void salva_bloqueto(Banco& banco, int conta, const FichaBloqueto& ficha);
