/*
 * Builds a Markdown description of the database schema from the table declarations, showing each
 * column's SQL type in both the SQLite and the PostgreSQL dialect. documento_esquema creates the
 * two dialects and writes fixed guidance for outside writers. It then calls tabela once per
 * declared table, and every call appends to the same QStringList. It ends with hand-written
 * sections for `auditoria` and `esquema_versao`. The helpers tipo_legivel, celula and campos turn
 * types, titles and field lists into text that fits table cells and prose.
 */
#include "esquema_doc.h"

#include "data/auditoria.h"
#include "data/ddl.h"
#include "data/dialeto.h"
#include "data/esquema.h"
#include "data/texto_busca.h"

#include <QStringList>

namespace
{

// Gives the Portuguese label shown in the "tipo" column for each field type.
QString tipo_legivel(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Texto: return QStringLiteral("texto");
    case TipoCampo::TextoFixo: return QStringLiteral("texto fixo");
    case TipoCampo::Inteiro: return QStringLiteral("inteiro");
    case TipoCampo::Autoinc: return QStringLiteral("inteiro numerado");
    case TipoCampo::Real: return QStringLiteral("número");
    case TipoCampo::Logico: return QStringLiteral("lógico");
    case TipoCampo::Data: return QStringLiteral("data");
    case TipoCampo::Hora: return QStringLiteral("hora");
    case TipoCampo::DataHora: return QStringLiteral("data e hora");
    case TipoCampo::Memo: return QStringLiteral("texto longo");
    case TipoCampo::Grafico: return QStringLiteral("imagem");
    }
    // Reached only for a value not named in the switch, which then shows as an empty cell.
    return {};
}

// Escapes pipes so a title cannot split a Markdown table row: "a|b" becomes "a\|b". The parameter
// is taken by value, so the replace changes only the local copy.
QString celula(QString s)
{
    return s.replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

// Renders field names as lowercase code spans joined by ", ". A leading "-" means descending
// order, so {"Nome", "-Data"} gives `nome`, `data` (decrescente). An empty list yields an empty
// string.
QString campos(const QStringList& lista)
{
    QStringList r;
    // Each name is copied so that mid(1) can strip the "-" marker without touching the caller's
    // list.
    for (QString c : lista) {
        const bool desc = c.startsWith(u'-');
        if (desc)
            c = c.mid(1);
        r << u'`' + c.toLower() + u'`' + (desc ? QStringLiteral(" (decrescente)") : QString());
    }
    return r.join(QStringLiteral(", "));
}

// Appends one table's section to o, in this order: heading, key, column grid, indexes, then
// trigger notes. s is the SQLite dialect and p is the PostgreSQL dialect, matching the grid's
// column order.
void tabela(QStringList& o, const DefTabela& t, const Dialeto& s, const Dialeto& p)
{
    const QString nome = t.nome.toLower();
    o << QStringLiteral("### `%1`").arg(nome) << QString();
    // A table with no declared key is described through its hidden `rowkey` instead of a `_pk`
    // index.
    if (!t.chave.isEmpty())
        o << QStringLiteral("Chave: %1 (índice único `%2_pk`).").arg(campos(t.chave), nome);
    else
        o << QStringLiteral("Sem chave própria: as linhas se distinguem pela coluna oculta `rowkey`.");
    o << QString();
    o << QStringLiteral("| coluna | tipo | SQLite | PostgreSQL | título |") << QStringLiteral("|---|---|---|---|---|");
    // section(' ', 1) keeps everything from the second space-separated word to the end, dropping
    // the column name. For example, "rowkey integer primary key" becomes "integer primary key".
    o << QStringLiteral("| `rowkey` | chave oculta | `%1` | `%2` | |")
             .arg(s.coluna_chave_linha().section(u' ', 1), p.coluna_chave_linha().section(u' ', 1));
    // Double quotes are removed from the PostgreSQL type so it reads cleanly inside backticks.
    // Titles go through celula because they are free text.
    for (const DefCampo& c : t.campos)
        o << QStringLiteral("| `%1` | %2 | `%3` | `%4` | %5 |")
                 .arg(c.nome.toLower(), tipo_legivel(c.tipo), s.tipo_sql(c.tipo, c.tamanho),
                      p.tipo_sql(c.tipo, c.tamanho).replace(QLatin1Char('"'), QString()), celula(c.titulo));
    o << QString();
    QStringList indices;
    // Only named indexes are listed, each prefixed with the lowercased table name, and unnamed
    // ones are skipped.
    for (const DefIndice& i : t.indices)
        if (!i.nome.isEmpty())
            indices << QStringLiteral("`%1_%2`%3: %4")
                           .arg(nome, i.nome.toLower(), i.unico ? QStringLiteral(" (único)") : QString(),
                                campos(i.campos));
    // Sequence indexes come from the SQLite dialect. Only their names are shown, all labelled as
    // numbering.
    for (const auto& [n, sql] : indices_sequencia(s, t))
        indices << QStringLiteral("`%1`: numeração").arg(n);
    // The whole "Índices" line and its blank separator are left out when a table has no index to
    // list.
    if (!indices.isEmpty())
        o << QStringLiteral("Índices: ") + indices.join(QStringLiteral("; ")) + u'.' << QString();

    QStringList gatilhos;
    // Each Autoinc field gets its own note, named `<tabela>_<campo>_autoinc`.
    for (const DefCampo& c : t.campos)
        if (c.tipo == TipoCampo::Autoinc)
            gatilhos << QStringLiteral("`%1_%2_autoinc` numera `%2` com o maior número + 1 quando a inclusão o deixa "
                                       "nulo: quem grava pode omiti-lo.")
                            .arg(nome, c.nome.toLower());
    if (!t.busca_palavras.isEmpty())
        gatilhos << QStringLiteral("Busca por palavras em %1: no SQLite a tabela FTS5 `%2_busca` (separação "
                                   "`unicode61 remove_diacritics 2`) é mantida pelos gatilhos `%2_busca_ai`, "
                                   "`%2_busca_ad` e `%2_busca_au`; no PostgreSQL a coluna gerada `cad_busca`. "
                                   "Quem grava não faz nada (e não grava `cad_busca`).")
                        .arg(campos(t.busca_palavras), nome);
    // This note is chosen by whether ddl_texto_busca_sqlite produces any DDL for the table. Its
    // wording names the product triggers directly.
    if (!ddl_texto_busca_sqlite(t).isEmpty())
        gatilhos << QStringLiteral("`produto` é o texto da busca por palavras (código de barras, referências, "
                                   "descrição, marca e complementos). Quem grava pode deixá-lo nulo numa inclusão, "
                                   "ou como estava numa alteração desses campos: os gatilhos `produtos_texto_busca_i` "
                                   "e `produtos_texto_busca_u` (SQLite) e `produtos_texto_busca` (PostgreSQL) o "
                                   "compõem.");
    // The lookup uses the lowercased name, so the declared name's case does not matter.
    if (tabelas_auditadas().contains(nome))
        gatilhos << QStringLiteral("Registro de alterações: cada inclusão, alteração e exclusão vira uma linha de "
                                   "`auditoria` (gatilhos `aud_%1_i`, `aud_%1_u`, `aud_%1_d` no SQLite, `aud_%1` "
                                   "no PostgreSQL). Quem grava não faz nada; sem identificação a linha sai como "
                                   "\"outro programa\".")
                        .arg(nome);
    if (tabela_avisada(nome))
        gatilhos << QStringLiteral("PostgreSQL: `%1_avisa` anuncia a mudança às estações (canal `cad_mudou`); quem "
                                   "grava não faz nada.")
                        .arg(nome);
    for (const QString& g : gatilhos)
        o << QStringLiteral("- ") + g;
    // A blank line follows the trigger notes only when there were any, so sections stay separated
    // without doubled blank lines.
    if (!gatilhos.isEmpty())
        o << QString();
}

} // namespace

// Returns the full document as a single string, built from fixed text plus the declarations
// returned by tabelas_dados.
QString documento_esquema()
{
    // Both dialects are created once and shared by every tabela call; they are dereferenced when
    // passed in.
    const auto s = cria_dialeto_sqlite();
    const auto p = cria_dialeto_postgres();
    QStringList o;
    // The title carries versao_esquema(), so the text changes whenever the schema version does.
    o << QStringLiteral("# Esquema do banco de dados (versão %1)").arg(versao_esquema()) << QString()
      << QStringLiteral("Gerado pelas declarações das tabelas com `cadastros-admin esquema > docs/esquema.md`; "
                        "um teste o gera de novo e compara. Não edite à mão.")
      << QString() << QStringLiteral("## Para quem grava de outro programa") << QString()
      << QStringLiteral("- Qualquer cliente comum lê e grava todas as tabelas: o shell `sqlite3`, o `sqlite3` do "
                        "Python, `psql`, um programa de relatórios. Nenhuma tabela, gatilho, índice, valor padrão "
                        "ou visão depende de função registrada por este programa. (As funções `public.cad_*` do "
                        "PostgreSQL fazem parte do banco e valem para qualquer cliente.)")
      << QStringLiteral("- Cada tabela tem a coluna oculta `rowkey` (SQLite: `integer primary key`; PostgreSQL: "
                        "`bigserial`). Numa inclusão, omita-a: o banco a numera.")
      << QStringLiteral("- Textos em UTF-8, sem o caractere nulo. Datas `AAAA-MM-DD`, horas `HH:MM:SS`, data e "
                        "hora `AAAA-MM-DDTHH:MM:SS` no SQLite; lógicos 0/1 no SQLite.")
      << QStringLiteral("- SQLite: grave em transações curtas (`begin immediate` ... `commit`) e use um tempo de "
                        "espera (`pragma busy_timeout`); o arquivo está em modo WAL.")
      << QStringLiteral("- O registro de alterações (`auditoria`) só recebe inclusões, e só pelos gatilhos: "
                        "alterar ou apagar um registro é recusado (no PostgreSQL só o dono das tabelas pode "
                        "podá-lo). Gravações de outro programa aparecem nele com o operador \"outro programa\".")
      << QStringLiteral("- SQLite: a tabela `auditoria_sessao` é deste programa (ele se identifica nela dentro das "
                        "próprias transações); não grave nela.")
      << QStringLiteral("- Códigos numerados (`sistema.*_numero_sequencial`) são lidos e incrementados na mesma "
                        "transação que grava o cadastro.")
      << QString() << QStringLiteral("## Tabelas do sistema") << QString();
    // Tables appear in the order that tabelas_dados returns them.
    for (const DefTabela& t : tabelas_dados())
        tabela(o, t, *s, *p);
    // These two tables are described by hand rather than from declarations, so edits to their DDL
    // must be mirrored here.
    o << QStringLiteral("### `auditoria`") << QString()
      << QStringLiteral("O registro de alterações, escrito só pelos gatilhos das tabelas acima.") << QString()
      << QStringLiteral("| coluna | conteúdo |") << QStringLiteral("|---|---|")
      << QStringLiteral("| `rowkey` | número do registro, crescente |")
      << QStringLiteral("| `momento` | data e hora da estação que gravou |")
      << QStringLiteral("| `estacao` | estação; vazia para outro programa no SQLite |")
      << QStringLiteral("| `operador` | operador identificado, ou \"outro programa\" |")
      << QStringLiteral("| `tabela` | tabela alterada |")
      << QStringLiteral("| `chave` | chave da linha (campos da chave separados por \"/\"; sem chave, `rowkey`) |")
      << QStringLiteral("| `operacao` | I inclusão, U alteração, D exclusão |")
      << QStringLiteral("| `campos` | lista JSON de `[campo, antes, depois]`; `[campo]` só para segredos |")
      << QString()
      << QStringLiteral("Segredos (registrados só como alterados): todo campo com \"senha\" no nome e `confignf.nfce_token`.")
      << QStringLiteral("Gatilhos: `auditoria_protege_u` e `auditoria_protege_d` (SQLite), `auditoria_protege` e "
                        "`auditoria_protege_truncate` (PostgreSQL) recusam alteração e exclusão.")
      << QString() << QStringLiteral("### `esquema_versao`") << QString()
      << QStringLiteral("A versão do esquema (`versao`, inteiro). O programa recusa um banco de outra versão; "
                        "`cadastros-admin atualiza` o leva à versão atual.")
      << QString();
    // The last element appended is an empty string, so the joined text ends with a newline.
    return o.join(QLatin1Char('\n'));
}
