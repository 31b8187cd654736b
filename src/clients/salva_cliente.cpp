// Saving a client (see salva_cliente.h).
#include "clients/salva_cliente.h"
#include "data/valores_iguais.h"

#include "clients/regras_cliente.h"
#include "clients/servicos_clientes.h"
#include "data/banco.h"
#include "data/contadores.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"

#include <cmath>

namespace {

// The text columns of `cliente` in the order of the statement, with the box
// each one comes from.
struct ColunaTexto {
    const char* coluna;
    const char* caixa;
    QString FichaCliente::*valor;
};

const ColunaTexto colunas_endereco[] = {
    {"nome", "edtnome", &FichaCliente::nome},
    {"fantasia", "edtfantasia", &FichaCliente::fantasia},
    {"endereco", "edtendereco", &FichaCliente::endereco},
    {"numero", "edtnumero", &FichaCliente::numero},
    {"complemento", "edtcomplemento", &FichaCliente::complemento},
    {"bairro", "edtbairro", &FichaCliente::bairro},
    {"referencia", "edtreferencia", &FichaCliente::referencia},
    {"cep", "edtcep", &FichaCliente::cep},
    {"cidade", "edtcidade", &FichaCliente::cidade},
    {"uf", "edtuf", &FichaCliente::uf},
    {"cnpj", "edtcnpj", &FichaCliente::cnpj},
    {"ie", "edtie", &FichaCliente::ie},
    {"fone", "edtfone", &FichaCliente::fone},
    {"email", "edtemail", &FichaCliente::email},
    {"email_nfe", "edtemailnfe", &FichaCliente::email_nfe},
    {"email_financeiro", "edtemail_cobranca", &FichaCliente::email_financeiro},
    {"contato", "edtcontato", &FichaCliente::contato},
    {"pagina", "edtpagina", &FichaCliente::pagina},
};

const ColunaTexto colunas_familia[] = {
    {"pai", "edtpai", &FichaCliente::pai},
    {"mae", "edtmae", &FichaCliente::mae},
    {"conjuge", "edtconjuge", &FichaCliente::conjuge},
    {"naturalidade", "edtnaturalidade", &FichaCliente::naturalidade},
};

// A code box: null when empty, else its integer value. `ok` false when the
// text is no number that fits the column.
QVariant codigo_opcional(const QString& texto, bool* ok)
{
    *ok = true;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    if (!texto_numerico(t) || t.size() > 9) {
        *ok = false;
        return {};
    }
    return t.toInt();
}

QVariant data_ou_nulo(const QString& texto)
{
    const QDate d = data_digitada(texto);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Credit limit: parsed from the box and rounded to 5 places, as valor_sql does.
double limite_da_ficha(const FichaCliente& ficha)
{
    const double v = valor_do_texto(ficha.limite);
    return valor_sql(v).toDouble();
}

} // namespace

QString arquivo_obs_cliente(qint64 codigo)
{
    return QStringLiteral("obscli_%1.txt").arg(codigo);
}

QString confere_ficha(const FichaCliente& ficha)
{
    auto longo = [](const char* caixa, const QString& valor) -> QString {
        const CaixaCliente* c = caixa_cliente(QLatin1String(caixa));
        if (c && valor.size() > c->maximo)
            return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres !")
                .arg(QString::fromUtf8(c->rotulo))
                .arg(c->maximo);
        return {};
    };
    for (const auto& col : colunas_endereco)
        if (QString m = longo(col.caixa, ficha.*col.valor); !m.isEmpty())
            return m;
    for (const auto& col : colunas_familia)
        if (QString m = longo(col.caixa, ficha.*col.valor); !m.isEmpty())
            return m;
    if (ficha.id.size() > 13)
        return QStringLiteral("O identificador do cliente aceita no máximo 13 caracteres !");
    try {
        const double limite = valor_do_texto(ficha.limite);
        if (!std::isfinite(limite) || std::fabs(limite) >= 1e12)
            return QStringLiteral("Limite de crédito inválido !");
    } catch (const ErroConversao&) {
        return QStringLiteral("Limite de crédito inválido !");
    }
    bool ok = true;
    codigo_opcional(ficha.servico, &ok);
    if (!ok)
        return QStringLiteral("Código do serviço inválido !");
    codigo_opcional(ficha.representante, &ok);
    if (!ok)
        return QStringLiteral("Código do representante inválido !");
    return {};
}

int cliente_com_documento(Banco& banco, const QString& cnpj, const QString& codigo_atual)
{
    const QVariant achado = banco.escalar(
        QStringLiteral("select codigo from cliente where cnpj = ? and codigo <> ? order by codigo"),
        {cnpj, codigo_atual.trimmed().toInt()});
    return achado.isNull() ? 0 : achado.toInt();
}

int filial_empresa(Banco& banco)
{
    return banco.escalar(QStringLiteral("select filial from sistema")).toInt();
}

int salvacli(Banco& banco, FichaCliente& ficha, bool novo, const MomentoSalva& momento)
{
    if (const QString problema = confere_ficha(ficha); !problema.isEmpty())
        throw ErroCadastros(problema);

    const QDate dtcad = data_digitada(ficha.datacadastro);
    const QVariant datacadastro = dtcad.isValid() ? dtcad : momento.hoje;
    const QVariant dtnascim = data_ou_nulo(ficha.dtnascim);
    bool ok = true;
    const QVariant servico = codigo_opcional(ficha.servico, &ok);
    const QVariant representante = codigo_opcional(ficha.representante, &ok);
    const double limite = limite_da_ficha(ficha);
    const QTime agora = QTime(momento.agora.hour(), momento.agora.minute(), momento.agora.second());

    int codigo = 0;
    QString id;
    if (novo) {
        codigo = proximo_codigo_cliente(banco);
        id = id_cliente(filial_empresa(banco), codigo);
    } else {
        codigo = ficha.codigo.trimmed().toInt();
        id = ficha.id.isEmpty() ? id_cliente(filial_empresa(banco), codigo) : ficha.id;
    }

    // The columns after `id`, in the statement's order, with their values.
    QStringList colunas;
    QVariantList valores;
    auto poe = [&](const char* coluna, const QVariant& valor) {
        colunas << QLatin1String(coluna);
        valores << valor;
    };
    for (const auto& col : colunas_endereco)
        poe(col.coluna, ficha.*col.valor);
    poe("datacadastro", datacadastro);
    poe("dtnascim", dtnascim);
    for (const auto& col : colunas_familia)
        poe(col.coluna, ficha.*col.valor);
    poe("limite", limite);
    poe("servico_codigo", servico);
    poe("servico_cobrar_taxa", ficha.servico_cobrar_taxa);
    poe("limitar", ficha.limitar);
    poe("cliente", ficha.cliente);
    poe("fornecedor", ficha.fornecedor);
    poe("alerta", ficha.alerta);
    poe("codigo_representante", representante);
    poe("data_alteracao", momento.hoje);
    poe("bloqueio", ficha.bloqueio);
    poe("hora_alteracao", agora);

    QString sql;
    QVariantList todos;
    if (novo) {
        QStringList marcas(colunas.size() + 2, QStringLiteral("?"));
        sql = QStringLiteral("insert into cliente(codigo,id,%1) values(%2)")
                  .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
        todos << codigo << id << valores;
    } else {
        QStringList atribuicoes;
        for (const QString& c : colunas)
            atribuicoes << c + QStringLiteral("=?");
        sql = QStringLiteral("update cliente set id=?,%1 where codigo=?").arg(atribuicoes.join(QLatin1Char(',')));
        todos << id << valores << codigo;
    }

    Transacao transacao(banco);
    if (!novo) {
        // Only the columns whose value changes are written, with the date
        // and time of the change; a client saved untouched stays as it was.
        const QStringList lidas = QStringList{QStringLiteral("id")} + colunas;
        const QList<QVariantMap> guardado = banco.consulta(
            QStringLiteral("select %1 from cliente where codigo=?").arg(lidas.join(QLatin1Char(','))), {codigo});
        if (guardado.isEmpty())
            throw ErroCadastros(QStringLiteral("O cadastro %1 não foi encontrado; nada foi gravado !").arg(codigo));
        const QVariantList novos = QVariantList{id} + valores;
        QStringList atribuicoes;
        QVariantList mudados;
        for (int i = 0; i < lidas.size(); ++i) {
            const QString& c = lidas[i];
            if (c == QLatin1String("data_alteracao") || c == QLatin1String("hora_alteracao"))
                continue;
            if (mesmo_valor(valor_da_linha(guardado.first(), c), novos[i]))
                continue;
            atribuicoes << c + QStringLiteral("=?");
            mudados << novos[i];
        }
        if (!atribuicoes.isEmpty()) {
            atribuicoes << QStringLiteral("data_alteracao=?") << QStringLiteral("hora_alteracao=?");
            mudados << momento.hoje << agora << codigo;
            banco.executa(QStringLiteral("update cliente set %1 where codigo=?").arg(atribuicoes.join(QLatin1Char(','))),
                          mudados);
        }
    } else {
        banco.executa(sql, todos);
    }
    transacao.confirma();

    ficha.codigo = QString::number(codigo);
    ficha.id = id;
    return codigo;
}

ResultadoSalva salva_cliente(FichaCliente& ficha, bool& novo, const MomentoSalva& momento)
{
    Cursor& tblcli = dm().tabela(QStringLiteral("tblcli"));
    Banco& banco = dm().dbdados();
    FichaCliente gravar = ficha;
    bool gravar_novo = novo;
    try {
        tblcli.fecha();
        tblcli.setIndice(QString());
        tblcli.setFiltro(Condicao());
        tblcli.setFiltrado(false);
        tblcli.abre();

        if (!so_digitos(gravar.cnpj).isEmpty()) {
            const int outro = cliente_com_documento(banco, gravar.cnpj, gravar.codigo);
            if (outro > 0) {
                beep();
                if (!alerta(QStringLiteral("Cliente já cadastrado. Atualizar dados ?!"), 1))
                    return ResultadoSalva::Desistiu;
                gravar.codigo = QString::number(outro);
                gravar_novo = false;
                // The identifier shown belongs to no row yet: the other
                // client's code makes it.
                if (novo)
                    gravar.id.clear();
            }
        }

        salvacli(banco, gravar, gravar_novo, momento);
    } catch (const ErroCadastros& erro) {
        beep();
        alerta(erro.mensagem(), 0);
        return ResultadoSalva::Falhou;
    }
    ficha = gravar;
    novo = false;
    const int codigo = ficha.codigo.toInt();

    try {
        // Notes are written once the record is safe, so a failed save leaves
        // no notes file behind.
        if (!servicos_clientes().grava_obs(ficha.obs, arquivo_obs_cliente(codigo))) {
            beep();
            alerta(QStringLiteral("O cadastro foi gravado, mas as observações não puderam ser gravadas !"), 0);
        }

        tblcli.fecha();
        tblcli.abre();
        if (tblcli.localiza_chave({codigo}) && !tblcli.texto(QStringLiteral("cnpj")).isEmpty()) {
            TCadastro_cliente empresa;
            empresa.cnpj = tblcli.texto(QStringLiteral("cnpj"));
            empresa.nome = tblcli.texto(QStringLiteral("nome"));
            empresa.fantasia = tblcli.texto(QStringLiteral("fantasia"));
            empresa.endereco = tblcli.texto(QStringLiteral("endereco"));
            empresa.numero = tblcli.texto(QStringLiteral("numero"));
            empresa.complemento = tblcli.texto(QStringLiteral("complemento"));
            empresa.bairro = tblcli.texto(QStringLiteral("bairro"));
            empresa.cidade = tblcli.texto(QStringLiteral("cidade"));
            empresa.uf = tblcli.texto(QStringLiteral("uf"));
            empresa.cep = tblcli.texto(QStringLiteral("cep"));
            empresa.fone = tblcli.texto(QStringLiteral("fone"));
            empresa.ie = tblcli.texto(QStringLiteral("ie"));
            servicos_clientes().cadastra_empresa(empresa);
        }
    } catch (const ErroCadastros& erro) {
        // The record is written; only the reread failed.
        beep();
        alerta(erro.mensagem(), 0);
    }
    return gravar_novo ? ResultadoSalva::Inserido : ResultadoSalva::Atualizado;
}
