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
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (campo == QLatin1String("limite"))
            return QString::number(d, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return v.toString().trimmed();
}

// The ficha of a registered client, as the editor would show it.
FichaCliente ficha_gravada(Banco& banco, int codigo)
{
    FichaCliente f;
    const QVariantMap l = banco.consulta(QStringLiteral("select * from cliente where codigo = ?"), {codigo}).value(0);
    for (const auto& [nome, m] : membros()) {
        const QVariant v = l.value(nome);
        if (nome == QLatin1String("dtnascim"))
            f.*m = v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
        else if (nome == QLatin1String("limite"))
            f.*m = QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
        else
            f.*m = v.toString();
    }
    f.codigo = QString::number(codigo);
    f.id = l.value(QStringLiteral("id")).toString();
    const QDate cad = l.value(QStringLiteral("datacadastro")).toDate();
    f.datacadastro = cad.isValid() ? cad.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    f.servico = l.value(QStringLiteral("servico_codigo")).toString();
    f.representante = l.value(QStringLiteral("codigo_representante")).toString();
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

QString documento_limpo(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

QString motivo_linha(const FichaCliente& f)
{
    if (f.nome.trimmed().isEmpty())
        return QStringLiteral("nome em branco");
    if (!f.cnpj.trimmed().isEmpty() && !valida_documento(f.cnpj))
        return QStringLiteral("CPF/CNPJ inválido (%1)").arg(f.cnpj);
    if (!f.ie.trimmed().isEmpty() && !valida_ie(f.ie, f.uf))
        return QStringLiteral("inscrição estadual inválida (%1)").arg(f.ie);
    if (!f.cep.trimmed().isEmpty() && !valida_cep(f.cep))
        return QStringLiteral("CEP inválido (%1)").arg(f.cep);
    static const QRegularExpression numero(QStringLiteral(R"(^(R\$)?\s*-?\d[\d.]*(,\d+)?$)"));
    if (!f.limite.trimmed().isEmpty() && !numero.match(f.limite.trimmed()).hasMatch())
        return QStringLiteral("número não reconhecido em limite (%1)").arg(f.limite);
    if (!f.dtnascim.trimmed().isEmpty() && !QDate::fromString(f.dtnascim, QStringLiteral("dd/MM/yyyy")).isValid())
        return QStringLiteral("data não reconhecida em nascimento (%1)").arg(f.dtnascim);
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
        if (tab)
            if (const DefCampo* c = tab->campo(nome); c && !c->titulo.isEmpty() && dobra_texto(c->titulo).simplified() == t)
                return nome;
    }
    return {};
}

ResultadoImportacao importa_clientes(Banco& banco, const OpcoesImportacao& op, bool simulacao,
                                     const std::function<void(int, int)>& progresso)
{
    ResultadoImportacao res;
    const QList<LinhaPlanilha> linhas = le_planilha(op.arquivo, op.folha);
    if (linhas.isEmpty())
        throw ErroArquivo(QStringLiteral("O arquivo %1 está vazio !").arg(op.arquivo));
    for (const QVariant& v : linhas.first())
        res.titulos << v.toString().trimmed();
    res.campos = liga_colunas(res.titulos, op.mapa, campo_do_titulo_cliente, campos_importacao_clientes());
    if (!res.campos.contains(QStringLiteral("nome")))
        throw ErroArquivo(QStringLiteral("Nenhuma coluna da planilha corresponde ao nome do cliente !"));

    struct Pendente {
        FichaCliente ficha;
        bool novo;
    };
    QList<Pendente> gravar;
    QHash<QString, int> vistos;  // identifying value → line
    const int total = int(linhas.size()) - 1;
    for (int i = 1; i < linhas.size(); ++i) {
        const LinhaPlanilha& celulas = linhas[i];
        LinhaImportacao li;
        li.linha = i + 1;
        if (linha_vazia(celulas))
            continue;
        FichaCliente lida;
        QSet<QString> preenchidos;
        for (int c = 0; c < res.campos.size() && c < celulas.size(); ++c) {
            if (res.campos[c].isEmpty())
                continue;
            lida.*membro(res.campos[c]) = texto_celula(celulas[c], res.campos[c]);
            preenchidos.insert(res.campos[c]);
        }
        // Which client it is.
        const QString chave = op.por == IdentificaCliente::Codigo ? lida.codigo.trimmed() : documento_limpo(lida.cnpj);
        int existente = 0;
        if (!chave.isEmpty()) {
            if (op.por == IdentificaCliente::Codigo) {
                bool ok = false;
                const int codigo = chave.toInt(&ok);
                if (ok && codigo > 0)
                    existente = banco.escalar(QStringLiteral("select codigo from cliente where codigo = ?"), {codigo}).toInt();
            } else {
                existente = banco.escalar(QStringLiteral("select min(codigo) from cliente where cnpj = ?"),
                                          {lida.cnpj.trimmed()}).toInt();
            }
        }
        QString motivo = motivo_linha(lida);
        if (motivo.isEmpty() && !chave.isEmpty() && vistos.contains(chave))
            motivo = QStringLiteral("repetida no arquivo (linha %1)").arg(vistos.value(chave));
        if (!chave.isEmpty() && !vistos.contains(chave))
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
            // The registered client with the sheet's columns over it.
            FichaCliente f = ficha_gravada(banco, existente);
            for (const QString& campo : preenchidos)
                if (campo != QLatin1String("codigo"))
                    f.*membro(campo) = lida.*membro(campo);
            const QString problema = motivo_linha(f);
            if (!problema.isEmpty()) {
                li.acao = LinhaImportacao::Acao::Recusa;
                li.motivo = problema;
                ++res.recusados;
            } else {
                li.acao = LinhaImportacao::Acao::Atualiza;
                li.motivo = QString::number(existente);
                ++res.atualizados;
                gravar << Pendente{f, false};
            }
        } else {
            lida.codigo.clear();  // a new client takes the counter's next code
            li.acao = LinhaImportacao::Acao::Inclui;
            ++res.incluidos;
            gravar << Pendente{lida, true};
        }
        res.linhas << li;
        if (progresso && (i % 100 == 0 || i == total))
            progresso(i, total);
    }
    if (simulacao || (res.recusados > 0 && !op.ignora_recusadas))
        return res;

    Transacao tr(banco);
    int feitas = 0;
    for (Pendente& p : gravar) {
        salvacli(banco, p.ficha, p.novo);
        if (progresso && (++feitas % 100 == 0))
            progresso(feitas, int(gravar.size()));
    }
    tr.confirma();
    res.gravou = true;
    return res;
}
