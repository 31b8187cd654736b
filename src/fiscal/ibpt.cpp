// The IBPT tax-burden table and the update flows of the NCM list (see ibpt.h).
#include "fiscal/ibpt.h"

#include "comum/interacao.h"
#include "data/banco.h"
#include "fiscal/comando_lote.h"
#include "fiscal/numeros_arquivo.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <optional>

namespace {

// Splits one line at ";" outside double quotes; a quoted field loses its
// quotes and "" inside it stands for one quote. nullopt when a quote is left
// open (the line was cut).
std::optional<QStringList> campos_linha(const QString& linha)
{
    QStringList campos;
    QString atual;
    bool aspas = false, era_aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == u'"') {
                if (i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                    atual += c;
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual += c;
            }
        } else if (c == u'"' && atual.trimmed().isEmpty() && !era_aspas) {
            aspas = true;
            era_aspas = true;
            atual.clear();
        } else if (c == u';') {
            campos << atual;
            atual.clear();
            era_aspas = false;
        } else {
            atual += c;
        }
    }
    if (aspas)
        return std::nullopt;
    campos << atual;
    return campos;
}

bool digitos(const QString& t, int minimo, int maximo)
{
    if (t.size() < minimo || t.size() > maximo)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A rate of the table: a number from 0 to 100.
bool taxa(const QString& texto, double& valor)
{
    bool ok = false;
    valor = numero_do_arquivo(texto, &ok);
    return ok && valor >= 0 && valor <= 100;
}

} // namespace

TabelaIbpt le_tabela_ibpt(const QByteArray& bytes)
{
    TabelaIbpt t;
    QString texto = le_texto_baixado(bytes);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (texto.trimmed().isEmpty()) {
        t.erro = QStringLiteral("O arquivo baixado está vazio. Nada foi alterado !");
        return t;
    }
    const bool sem_quebra_final = !texto.endsWith(QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!sem_quebra_final)
        linhas.removeLast();
    const auto cabecalho = campos_linha(linhas.value(0).trimmed());
    if (!cabecalho || cabecalho->size() < 8 || cabecalho->first().trimmed().compare(QLatin1String("codigo"),
                                                                                     Qt::CaseInsensitive) != 0 ||
        cabecalho->at(3).trimmed().compare(QLatin1String("descricao"), Qt::CaseInsensitive) != 0) {
        t.erro = QStringLiteral("O arquivo baixado não é a tabela do IBPT. Nada foi alterado !");
        return t;
    }
    const int n = int(cabecalho->size());
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& linha = linhas[i];
        if (linha.trimmed().isEmpty())
            continue;
        const auto c = campos_linha(linha);
        ItemIbpt item;
        bool ok = c && (c->size() == n || (c->size() == n + 1 && c->last().trimmed().isEmpty()));
        if (ok) {
            item.codigo = c->at(0).trimmed();
            item.ex = c->at(1).trimmed();
            item.tipo = c->at(2).trimmed();
            item.descricao = c->at(3).trimmed();
            ok = digitos(item.codigo, 2, 10) && item.ex.size() <= 3 && digitos(item.tipo, 1, 1) &&
                 taxa(c->at(4), item.nacional) && taxa(c->at(5), item.importado) &&
                 taxa(c->at(6), item.estadual) && taxa(c->at(7), item.municipal);
        }
        if (!ok) {
            if (i == linhas.size() - 1 && sem_quebra_final) {
                t.itens.clear();
                t.erro = QStringLiteral("O arquivo da tabela do IBPT está incompleto. Nada foi alterado !");
                return t;
            }
            ++t.invalidas;
            continue;
        }
        t.itens << item;
    }
    if (t.itens.isEmpty())
        t.erro = QStringLiteral("O arquivo baixado não tem nenhum item válido da tabela do IBPT. "
                                "Nada foi alterado !");
    return t;
}

ResultadoCarga aplica_ibpt(Banco& banco, const TabelaIbpt& tabela, const QString& uf_empresa,
                           const std::function<void(int, int)>& progresso)
{
    ResultadoCarga r;
    r.invalidas = tabela.invalidas;
    r.ignoradas = tabela.invalidas;
    if (!tabela.valida()) {
        r.erro = tabela.erro;
        return r;
    }
    const bool rs = uf_empresa.trimmed().toUpper() == QLatin1String("RS");
    // What each NCM holds now: a row whose rates and description do not
    // change is not written again, and one whose description stays is
    // written without it, so the word index of the descriptions is only
    // touched for the rows that need it (a new semester's table changes the
    // rates of many items and the descriptions of few).
    struct Atual {
        QString descricao;
        double fed, est, mun, irs, ivrs;
        bool nulos;
    };
    QHash<QString, Atual> existentes;
    Transacao t(banco);
    for (const QVariantMap& l : banco.consulta(QStringLiteral(
             "select cf, descricao, IBPT_Trib_Fed, IBPT_Trib_Est, IBPT_Trib_Mun, IRS, IVRS from cf where cf is not null"))) {
        auto n = [&](const char* c) { return l.value(QLatin1String(c)).toDouble(); };
        const bool nulos = l.value(QStringLiteral("ibpt_trib_fed")).isNull() ||
                           l.value(QStringLiteral("ibpt_trib_est")).isNull() ||
                           l.value(QStringLiteral("ibpt_trib_mun")).isNull() ||
                           (rs && (l.value(QStringLiteral("irs")).isNull() || l.value(QStringLiteral("ivrs")).isNull()));
        existentes.insert(l.value(QStringLiteral("cf")).toString(),
                          {l.value(QStringLiteral("descricao")).toString(), n("ibpt_trib_fed"), n("ibpt_trib_est"),
                           n("ibpt_trib_mun"), n("irs"), n("ivrs"), nulos});
    }
    int proximo = banco.escalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from cf")).toInt();
    // New rows and rows whose description changes go in blocks (the word
    // index of the descriptions is touched once per block); rows whose rates
    // alone change are updated one by one (no index to touch).
    const QString real = QStringLiteral("cast(? as double precision)");
    QStringList cols_ins = {QStringLiteral("IBPT_Trib_Fed"), QStringLiteral("IBPT_Trib_Est"),
                            QStringLiteral("IBPT_Trib_Mun"), QStringLiteral("IBPT_Trib_Total"),
                            QStringLiteral("descricao")};
    QStringList marcas = {real, real, real, real, QStringLiteral("cast(? as varchar(60))")};
    if (rs) {
        cols_ins << QStringLiteral("IRS") << QStringLiteral("IVRS");
        marcas << real << real;
    }
    QStringList sets;
    for (int c = 0; c < cols_ins.size(); ++c)
        sets << cols_ins[c] + QStringLiteral(" = v.column%1").arg(c + 1);
    const QString marcas_upd = marcas.join(QLatin1Char(',')) + QStringLiteral(",cast(? as varchar(12))");
    LoteLinhas atualiza(banco,
                        QStringLiteral("update cf set %1 from (values ").arg(sets.join(QLatin1Char(','))),
                        QLatin1Char('(') + marcas_upd + QLatin1Char(')'),
                        QStringLiteral(") as v where cf.cf = v.column%1").arg(cols_ins.size() + 1));
    LoteLinhas insere(banco,
                      QStringLiteral("insert into cf (%1, cf, codigo) values ").arg(cols_ins.join(QLatin1Char(','))),
                      QLatin1Char('(') + marcas_upd + QStringLiteral(",cast(? as integer))"), QString());
    ComandoLote atualiza_taxas(banco,
                               QStringLiteral("update cf set IBPT_Trib_Fed = ?, IBPT_Trib_Est = ?, IBPT_Trib_Mun = ?, "
                                              "IBPT_Trib_Total = ?%1 where cf = ?")
                                   .arg(rs ? QStringLiteral(", IRS = ?, IVRS = ?") : QString()));
    // A code met twice (the table's exceptions) waits for its first row to be written.
    QSet<QString> pendentes;
    auto escreve_pendentes = [&] {
        insere.conclui();
        atualiza.conclui();
        pendentes.clear();
    };
    const int total = int(tabela.itens.size());
    for (int i = 0; i < total; ++i) {
        const ItemIbpt& it = tabela.itens[i];
        if (it.tipo != QLatin1String("0") || !it.ex.isEmpty()) {
            ++(it.tipo != QLatin1String("0") ? r.servicos : r.excecoes);
            if (progresso)
                progresso(i + 1, total);
            continue;
        }
        QString codigo = it.codigo;
        if (codigo.size() < 8)
            codigo = codigo.leftJustified(8, QLatin1Char('0'));
        if (pendentes.contains(codigo))
            escreve_pendentes();
        const QString descricao = it.descricao.toUpper().left(60);
        const double soma = it.estadual + it.nacional + it.municipal;
        QVariantList v = {it.nacional, it.estadual, it.municipal, soma};
        auto e = existentes.find(codigo);
        if (e == existentes.end()) {
            v << descricao;
            if (rs)
                v << it.estadual << it.estadual;
            v << codigo << proximo++;
            insere.adiciona(v);
            pendentes.insert(codigo);
            existentes.insert(codigo, {descricao, it.nacional, it.estadual, it.municipal, it.estadual, it.estadual,
                                       false});
        } else {
            const bool mesmas_taxas = !e->nulos && e->fed == it.nacional && e->est == it.estadual &&
                                      e->mun == it.municipal && (!rs || (e->irs == it.estadual && e->ivrs == it.estadual));
            const bool mesma_descricao = e->descricao == descricao;
            if (!mesma_descricao) {
                v << descricao;
                if (rs)
                    v << it.estadual << it.estadual;
                v << codigo;
                atualiza.adiciona(v);
                pendentes.insert(codigo);
            } else if (!mesmas_taxas) {
                if (rs)
                    v << it.estadual << it.estadual;
                v << codigo;
                atualiza_taxas.executa(v);
            }
            *e = {descricao, it.nacional, it.estadual, it.municipal, rs ? it.estadual : e->irs,
                  rs ? it.estadual : e->ivrs, false};
        }
        ++r.gravadas;
        if (progresso)
            progresso(i + 1, total);
    }
    escreve_pendentes();
    t.confirma();
    r.feito = true;
    return r;
}

QString titulo_cf()
{
    return QStringLiteral("Cadastro de NCM / SH - Classificações Fiscais");
}

namespace {
QString resumo(const QString& tabela, const ResultadoCarga& r)
{
    QString s = QStringLiteral("%1: %2 registro(s) gravado(s)").arg(tabela).arg(r.gravadas);
    if (r.invalidas > 0)
        s += QStringLiteral(", %1 linha(s) inválida(s) ignorada(s)").arg(r.invalidas);
    if (r.servicos > 0)
        s += QStringLiteral(", %1 código(s) de serviço deixado(s) de fora").arg(r.servicos);
    if (r.excecoes > 0)
        s += QStringLiteral(", %1 exceção(ões) de NCM deixada(s) de fora (vale a linha geral da NCM)").arg(r.excecoes);
    return s + QLatin1Char('.');
}
} // namespace

void atualiza_tabela_ibpt(Banco& banco, const QString& host, const QString& uf_empresa, const QString& trabalho,
                          const TelaAtualizacao& tela)
{
    const QString uf = uf_empresa.trimmed().toUpper();
    QStringList feitos, falhas;
    tela.titulo(QStringLiteral("Fazendo download dos dados..."), true);
    const QString arquivo = QDir(trabalho).filePath(QStringLiteral("TabelaIBPTax.csv"));
    QFile::remove(arquivo);
    if (host.trimmed().isEmpty() ||
        !tela.baixa(QStringLiteral("http://") + host.trimmed() + QStringLiteral("/ibpt/TabelaIBPTax") + uf +
                        QStringLiteral(".csv"),
                    arquivo)) {
        recusa(QStringLiteral("Download da tabela falhou. Tente mais tarde !!"));
        falhas << QStringLiteral("Tabela do IBPT: o download falhou.");
    } else {
        QFile f(arquivo);
        const TabelaIbpt tabela = f.open(QIODevice::ReadOnly) ? le_tabela_ibpt(f.readAll()) : le_tabela_ibpt({});
        if (!tabela.valida()) {
            falhas << QStringLiteral("Tabela do IBPT: ") + tabela.erro;
        } else {
            tela.titulo(QStringLiteral("Dados carregados. Processando banco de dados..."), true);
            tela.progresso(0, int(tabela.itens.size()));
            try {
                const ResultadoCarga r = aplica_ibpt(banco, tabela, uf, tela.progresso);
                feitos << resumo(QStringLiteral("Tabela do IBPT"), r);
            } catch (const ErroCadastros& e) {
                falhas << QStringLiteral("Tabela do IBPT: ") + e.mensagem() +
                              QStringLiteral(" Nada foi alterado.");
            }
        }
    }

    tela.titulo(QStringLiteral("Fazendo download da tabela CEST..."), true);
    const QString arquivo_cest = QDir(trabalho).filePath(QStringLiteral("tabela_cest.txt"));
    QFile::remove(arquivo_cest);
    if (!host.trimmed().isEmpty() &&
        tela.baixa(QStringLiteral("http://") + host.trimmed() + QStringLiteral("/ibpt/tabela_cest.txt"), arquivo_cest)) {
        tela.titulo(QStringLiteral("Atualizando a tabela CEST..."), true);
        try {
            const ResultadoCarga r = carrega_cest(banco, arquivo_cest);
            if (r.feito)
                feitos << resumo(QStringLiteral("Tabela CEST"), r);
            else
                falhas << QStringLiteral("Tabela CEST: ") + r.erro;
        } catch (const ErroCadastros& e) {
            falhas << QStringLiteral("Tabela CEST: ") + e.mensagem() + QStringLiteral(" Nada foi alterado.");
        }
    }
    tela.titulo(titulo_cf(), false);

    const QStringList linhas = feitos + falhas;
    if (!feitos.isEmpty()) {
        alerta_lista(QStringLiteral("Atualização concluída !"), QString(), &linhas, 0);
    } else if (!falhas.isEmpty() && falhas != QStringList{QStringLiteral("Tabela do IBPT: o download falhou.")}) {
        beep();
        alerta_lista(QStringLiteral("Nenhuma tabela foi atualizada !"), QString(), &linhas, 0);
    }
}

void atualiza_aliquotas_icms(Banco& banco, const QString& base, const QString& trabalho, const TelaAtualizacao& tela)
{
    tela.titulo(QStringLiteral("Fazendo download de ICMS..."), true);
    const QString arquivo = QDir(trabalho).filePath(QStringLiteral("icms.csv"));
    QFile::remove(arquivo);
    QString endereco = base.trimmed();
    while (endereco.endsWith(QLatin1Char('/')))
        endereco.chop(1);
    const bool baixou = !endereco.isEmpty() && tela.baixa(endereco + QStringLiteral("/icms.csv"), arquivo);
    ResultadoCarga r;
    if (baixou) {
        tela.titulo(QStringLiteral("Atualizando o ICMS interestadual..."), true);
        try {
            r = atualiza_icms(banco, arquivo, [&](const QString& ncm, const QString& uf) {
                tela.titulo(QStringLiteral("Atualizando ICMS ") + ncm + QLatin1Char(' ') + uf, true);
            });
        } catch (const ErroCadastros& e) {
            r.feito = false;
            r.erro = e.mensagem() + QStringLiteral(" Nada foi alterado.");
        }
    }
    tela.titulo(titulo_cf(), false);
    if (!baixou) {
        recusa(QStringLiteral("Download da tabela de ICMS falhou. Tente mais tarde !!"));
    } else if (!r.feito) {
        recusa(r.erro);
    } else {
        beep();
        QStringList linhas = {QStringLiteral("%1 NCM(s) atualizada(s).").arg(r.gravadas)};
        if (r.ignoradas > r.invalidas)
            linhas << QStringLiteral("%1 linha(s) de NCM não cadastrada ou estado desconhecido ignorada(s).")
                          .arg(r.ignoradas - r.invalidas);
        if (r.invalidas > 0)
            linhas << QStringLiteral("%1 linha(s) inválida(s) ignorada(s).").arg(r.invalidas);
        alerta_lista(QStringLiteral("Atualização concluída !"), QString(), &linhas, 0);
    }
}
