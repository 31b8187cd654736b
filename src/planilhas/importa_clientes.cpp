/*
 * Imports clients from a spreadsheet in two passes. The first pass ties the file's columns to the
 * ficha's fields and reads each line into a FichaCliente. It finds the registered client by code
 * or by document and decides to refuse, ignore, update or include the line, keeping only the
 * report and a small record per line to write. Unless this is a simulation or refused lines block
 * it, the second pass reads the file again inside one transaction. It checks by hash that each
 * pending line still holds what was checked, and saves it with salvacli. A changed file throws
 * before the transaction is confirmed.
 */
#include "planilhas/importa_clientes.h"

#include "clients/salva_cliente.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "data/banco.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "services/le_planilha.h"
#include "services/validacao.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace
{
// The ficha's text fields a column can fill, by field name.
using Membro = QString FichaCliente::*;
// Field names, in the order the import offers them, each with the FichaCliente text member it
// fills. membro, campos_importacao_clientes, ficha_gravada and sobre_gravado all go through this
// one list, which is built once.
const QList<QPair<QString, Membro>>& membros()
{
    static const QList<QPair<QString, Membro>> m = {
        {QStringLiteral("codigo"), &FichaCliente::codigo},
        {QStringLiteral("nome"), &FichaCliente::nome},
        {QStringLiteral("fantasia"), &FichaCliente::fantasia},
        {QStringLiteral("endereco"), &FichaCliente::endereco},
        {QStringLiteral("numero"), &FichaCliente::numero},
        {QStringLiteral("complemento"), &FichaCliente::complemento},
        {QStringLiteral("bairro"), &FichaCliente::bairro},
        {QStringLiteral("referencia"), &FichaCliente::referencia},
        {QStringLiteral("cep"), &FichaCliente::cep},
        {QStringLiteral("cidade"), &FichaCliente::cidade},
        {QStringLiteral("uf"), &FichaCliente::uf},
        {QStringLiteral("cnpj"), &FichaCliente::cnpj},
        {QStringLiteral("ie"), &FichaCliente::ie},
        {QStringLiteral("fone"), &FichaCliente::fone},
        {QStringLiteral("email"), &FichaCliente::email},
        {QStringLiteral("email_nfe"), &FichaCliente::email_nfe},
        {QStringLiteral("email_financeiro"), &FichaCliente::email_financeiro},
        {QStringLiteral("contato"), &FichaCliente::contato},
        {QStringLiteral("pagina"), &FichaCliente::pagina},
        {QStringLiteral("dtnascim"), &FichaCliente::dtnascim},
        {QStringLiteral("pai"), &FichaCliente::pai},
        {QStringLiteral("mae"), &FichaCliente::mae},
        {QStringLiteral("conjuge"), &FichaCliente::conjuge},
        {QStringLiteral("naturalidade"), &FichaCliente::naturalidade},
        {QStringLiteral("limite"), &FichaCliente::limite},
    };
    return m;
}

// Linear search by exact name; returns nullptr for a name not in the list.
Membro membro(const QString& campo)
{
    for (const auto& [nome, m] : membros())
        if (nome == campo)
            return m;
    return nullptr;
}

// A cell as the editor's box would hold it.
QString texto_celula(const QVariant& v, const QString& campo)
{
    // An invalid cell gives empty text, and dates and datetimes become dd/MM/yyyy.
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // limite always gets two decimals with a comma, e.g. 1500 → "1500,00". Other whole numbers
    // below 1e15 lose the fraction, e.g. 12345678901.0 → "12345678901". The rest keep up to 15
    // significant digits with a decimal comma, e.g. 2.5 → "2,5".
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (campo == QLatin1String("limite"))
            return QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return sem_protecao_formula(v.toString().trimmed());
}

// The ficha of a registered client, as the editor would show it.
FichaCliente ficha_gravada(Banco& banco, int codigo)
{
    FichaCliente f;
    // value(0) gives an empty map when no row matches, so every field then reads as empty or zero.
    const QVariantMap l = banco.consulta(QStringLiteral("select * from cliente where codigo = ?"), {codigo}).value(0);
    for (const auto& [nome, m] : membros()) {
        const QVariant v = l.value(nome);
        // Dates and limite are formatted as texto_celula formats them, so fields merged from a
        // line and fields from the database share one form.
        if (nome == QLatin1String("dtnascim"))
            f.*m = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        else if (nome == QLatin1String("limite"))
            f.*m = QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        else
            f.*m = v.toString();
    }
    // codigo comes from the argument, not the row. The fields below are outside the import list
    // and are carried so the saved ficha keeps them.
    f.codigo = QString::number(codigo);
    f.id = l.value(QStringLiteral("id")).toString();
    const QDate cad = l.value(QStringLiteral("datacadastro")).toDate();
    f.datacadastro = cad.isValid() ? cad.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    f.servico = l.value(QStringLiteral("servico_codigo")).toString();
    f.representante = l.value(QStringLiteral("codigo_representante")).toString();
    // Treats a boolean true, the text "1" or "true" in any case as set; anything else is false.
    const auto logico = [&](const char* c) {
        const QVariant v = l.value(QLatin1String(c));
        return v.toBool() || v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    f.servico_cobrar_taxa = logico("servico_cobrar_taxa");
    f.limitar = logico("limitar");
    f.cliente = logico("cliente");
    f.fornecedor = logico("fornecedor");
    f.alerta = logico("alerta");
    f.bloqueio = logico("bloqueio");
    return f;
}

// Keeps only letters and digits, upper-cased, e.g. "12.345.678/0001-95" → "12345678000195". This
// is the key for finding repeated documents in the file.
QString documento_limpo(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

// Returns the first problem found, in this order, or confere_ficha's verdict when the simple
// checks pass; an empty result means the ficha is accepted. Optional fields are checked only when
// filled.
QString motivo_linha(const FichaCliente& f)
{
    if (f.nome.trimmed().isEmpty())
        return QStringLiteral("nome em branco");
    if (!f.cnpj.trimmed().isEmpty() && !valida_documento(f.cnpj))
        return QStringLiteral("CPF/CNPJ inválido (%1)").arg(trecho(f.cnpj));
    if (!f.ie.trimmed().isEmpty() && !valida_ie(f.ie, f.uf))
        return QStringLiteral("inscrição estadual inválida (%1)").arg(trecho(f.ie));
    if (!f.cep.trimmed().isEmpty() && !valida_cep(f.cep))
        return QStringLiteral("CEP inválido (%1)").arg(trecho(f.cep));
    // Accepts an optional "R$", spaces, an optional minus, then digits with dots and an optional
    // comma part. "R$ 1.500,00" and "-20" match; "1.500," does not, since the comma needs digits
    // after it.
    static const QRegularExpression numero(QStringLiteral(R"(^(R\$)?\s*-?\d[\d.]*(,\d+)?$)"));
    if (!f.limite.trimmed().isEmpty() && !numero.match(f.limite.trimmed()).hasMatch())
        return QStringLiteral("número não reconhecido em limite (%1)").arg(trecho(f.limite));
    if (!f.dtnascim.trimmed().isEmpty() && !QDate::fromString(f.dtnascim, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("data não reconhecida em nascimento (%1)").arg(trecho(f.dtnascim));
    return confere_ficha(f);
}
} // namespace

QStringList campos_importacao_clientes()
{
    QStringList r;
    for (const auto& [nome, m] : membros())
        r << nome;
    return r;
}

// The title is normalised with dobra_texto and simplified, then tried against a fixed synonym
// list, each field's own name and the cliente table's title for that field, in that order. An
// empty or unmatched title returns an empty string, which leaves the column untied.
QString campo_do_titulo_cliente(const QString& titulo)
{
    const QString t = dobra_texto(titulo).simplified();
    if (t.isEmpty())
        return {};
    static const QHash<QString, QString> sinonimos = {
        {QStringLiteral("cpf"), QStringLiteral("cnpj")},        {QStringLiteral("cpf/cnpj"), QStringLiteral("cnpj")},
        {QStringLiteral("cnpj/cpf"), QStringLiteral("cnpj")},   {QStringLiteral("telefone"), QStringLiteral("fone")},
        {QStringLiteral("e-mail"), QStringLiteral("email")},    {QStringLiteral("nascimento"), QStringLiteral("dtnascim")},
        {QStringLiteral("razao social"), QStringLiteral("nome")}, {QStringLiteral("nome fantasia"), QStringLiteral("fantasia")},
        {QStringLiteral("inscricao estadual"), QStringLiteral("ie")}, {QStringLiteral("estado"), QStringLiteral("uf")},
    };
    if (sinonimos.contains(t))
        return sinonimos.value(t);
    const DefTabela* tab = def_tabela(QStringLiteral("cliente"));
    for (const auto& [nome, m] : membros()) {
        if (t == nome)
            return nome;
        // Without a schema entry for cliente, only field names and synonyms can match.
        if (tab)
            if (const DefCampo* c = tab->campo(nome); c && !c->titulo.isEmpty() && dobra_texto(c->titulo).simplified() == t)
                return nome;
    }
    return {};
}

namespace
{
// One line of the file: the ficha of its tied columns and which fields it fills.
struct LinhaCliente {
    FichaCliente ficha;
    // Holds every field that has a tied column, even when its cell was empty. sobre_gravado copies
    // exactly these over the stored record, so an empty cell clears that field, while a field with
    // no column keeps its stored value.
    QSet<QString> preenchidos;
};

LinhaCliente le_cliente(const LinhaPlanilha& celulas, const QStringList& campos)
{
    LinhaCliente r;
    // Only the columns present in both lists are read; an empty field name means the column is not
    // tied.
    for (int c = 0; c < campos.size() && c < celulas.size(); ++c) {
        if (campos[c].isEmpty())
            continue;
        r.ficha.*membro(campos[c]) = texto_celula(celulas[c], campos[c]);
        r.preenchidos.insert(campos[c]);
    }
    return r;
}

// What a line held when it was checked (the writing reads the file again).
size_t assinatura(int numero, const LinhaPlanilha& celulas, const QStringList& campos)
{
    // Hashes the line number and, for each tied column, its index and its cell text as
    // texto_celula renders it. The second pass recomputes the hash and treats any difference as a
    // changed file.
    size_t h = qHash(numero);
    for (int c = 0; c < campos.size() && c < celulas.size(); ++c)
        if (!campos[c].isEmpty())
            h = qHashMulti(h, c, texto_celula(celulas[c], campos[c]));
    return h;
}

// The registered client a line stands for (0 for none).
int cliente_existente(Banco& banco, const OpcoesImportacao& op, const FichaCliente& lida, const QString& chave)
{
    // An empty key means no client. By code, text that is not a positive integer matches nothing.
    // By document, the lowest code whose cnpj equals the trimmed text as typed is taken, not the
    // cleaned key; the key only decides whether to look.
    if (chave.isEmpty())
        return 0;
    if (op.por == IdentificaCliente::Codigo) {
        bool ok = false;
        const int codigo = chave.toInt(&ok);
        if (ok && codigo > 0)
            return banco.escalar(QStringLiteral("select codigo from cliente where codigo = ?"), {codigo}).toInt();
        return 0;
    }
    return banco.escalar(QStringLiteral("select min(codigo) from cliente where cnpj = ?"), {lida.cnpj.trimmed()}).toInt();
}

// The ficha to save: a registered client with the line's fields over it.
FichaCliente sobre_gravado(Banco& banco, int existente, const LinhaCliente& l)
{
    // Starts from the stored ficha and copies over each field the line ties, except codigo, which
    // stays the stored client's.
    FichaCliente f = ficha_gravada(banco, existente);
    for (const QString& campo : l.preenchidos)
        if (campo != QLatin1String("codigo"))
            f.*membro(campo) = l.ficha.*membro(campo);
    return f;
}
} // namespace

ResultadoImportacao importa_clientes(Banco& banco, const OpcoesImportacao& op, bool simulacao,
                                     const std::function<void(int, int)>& progresso)
{
    ResultadoImportacao res;
    // The file is read as it is checked and read again as it is written:
    // only the report is held, whatever its size.
    LinhasImportacao arquivo(op);
    res.titulos = arquivo.titulos();
    res.campos = liga_colunas(res.titulos, op.mapa, campo_do_titulo_cliente, campos_importacao_clientes());
    // Without a nome column no line could pass motivo_linha, so the import stops before reading
    // any line.
    if (!res.campos.contains(QStringLiteral("nome")))
        throw ErroArquivo(QStringLiteral("Nenhuma coluna da planilha corresponde ao nome do cliente !"));
    arquivo.limita(res.campos);

    // Kept for each line to write. ordem counts the lines returned by proxima, and the second pass
    // counts them the same way to find each line again.
    struct Pendente {
        int ordem;          // among the filled lines of the file
        int existente;      // 0: a new client
        size_t assinatura;  // of the line as checked
    };
    QList<Pendente> gravar;
    // Holds the first line number per key. Keys longer than 64 characters are never recorded, so
    // their repeats are not caught.
    QHash<QString, int> vistos;  // identifying value → line
    LinhaPlanilha celulas;
    int numero = 0, ordem = 0;
    while (arquivo.proxima(celulas, numero)) {
        ++ordem;
        LinhaImportacao li;
        li.linha = numero;
        LinhaCliente lida = le_cliente(celulas, res.campos);
        // Which client it is.
        const QString chave =
            op.por == IdentificaCliente::Codigo ? lida.ficha.codigo.trimmed() : documento_limpo(lida.ficha.cnpj);
        const int existente = cliente_existente(banco, op, lida.ficha, chave);
        QString motivo = motivo_linha(lida.ficha);
        if (motivo.isEmpty() && !chave.isEmpty() && vistos.contains(chave))
            motivo = QStringLiteral("repetida no arquivo (linha %1)").arg(vistos.value(chave));
        if (!chave.isEmpty() && chave.size() <= 64 && !vistos.contains(chave))
            vistos.insert(chave, li.linha);
        if (!motivo.isEmpty()) {
            li.acao = LinhaImportacao::Acao::Recusa;
            li.motivo = motivo;
            ++res.recusados;
        } else if (existente > 0 && !op.atualiza_existentes) {
            li.acao = LinhaImportacao::Acao::Ignora;
            li.motivo = QStringLiteral("já cadastrado (cliente %1)").arg(existente);
            ++res.ignorados;
        } else if (existente > 0) {
            const QString problema = motivo_linha(sobre_gravado(banco, existente, lida));
            if (!problema.isEmpty()) {
                li.acao = LinhaImportacao::Acao::Recusa;
                li.motivo = problema;
                ++res.recusados;
            } else {
                li.acao = LinhaImportacao::Acao::Atualiza;
                li.motivo = QString::number(existente);
                ++res.atualizados;
                gravar << Pendente{ordem, existente, assinatura(numero, celulas, res.campos)};
            }
        } else {
            li.acao = LinhaImportacao::Acao::Inclui;
            ++res.incluidos;
            gravar << Pendente{ordem, 0, assinatura(numero, celulas, res.campos)};
        }
        res.linhas << li;
        // Checking goes by the share of the file read, in thousandths.
        if (progresso && ordem % 100 == 0)
            progresso(arquivo.milesimos(), 1000);
    }
    if (progresso)
        progresso(1000, 1000);
    // A simulation, or refused lines without ignora_recusadas, returns the report with nothing
    // written. With ignora_recusadas, only the accepted lines in gravar are written.
    if (simulacao || (res.recusados > 0 && !op.ignora_recusadas))
        return res;

    // Builds the error without throwing it; each caller throws it.
    const auto mudou = [&] {
        return ErroArquivo(
            QStringLiteral("O arquivo %1 foi alterado durante a importação; nada foi gravado !").arg(op.arquivo));
    };
    // Every throw below happens before tr.confirma, so no line is confirmed unless all of them are
    // written.
    Transacao tr(banco);
    // With nothing to write, the file is not read again and the empty transaction is confirmed.
    if (!gravar.isEmpty()) {
        LinhasImportacao de_novo(op);
        // Different titles mean the columns may no longer line up with res.campos.
        if (de_novo.titulos() != res.titulos)
            throw mudou();
        de_novo.limita(res.campos);
        qsizetype proximo = 0;
        ordem = 0;
        while (proximo < gravar.size() && de_novo.proxima(celulas, numero)) {
            const Pendente& p = gravar[proximo];
            if (++ordem != p.ordem)
                continue;
            ++proximo;
            if (assinatura(numero, celulas, res.campos) != p.assinatura)
                throw mudou();
            LinhaCliente lida = le_cliente(celulas, res.campos);
            // Updates merge the line over the stored record as it reads now, inside the
            // transaction; new clients take the line alone.
            FichaCliente f = p.existente > 0 ? sobre_gravado(banco, p.existente, lida) : lida.ficha;
            if (p.existente <= 0)
                f.codigo.clear();  // a new client takes the counter's next code
            salvacli(banco, f, p.existente <= 0);
            // From here progress counts the lines written against the total to write.
            if (progresso && (proximo % 100 == 0 || proximo == gravar.size()))
                progresso(int(proximo), int(gravar.size()));
        }
        // A file that ended before every pending line was reached was shortened, which also counts
        // as changed.
        if (proximo < gravar.size())
            throw mudou();
    }
    tr.confirma();
    res.gravou = true;
    return res;
}
