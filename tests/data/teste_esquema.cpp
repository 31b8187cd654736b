// The declared schema against the published table layouts: fields (names,
// types, sizes, order), derived fields, keys and named indexes; and checks
// that hold for every table (lookups point at existing fields, no field is
// declared twice, every index and word-searched field exists).
#include "data/esquema.h"

#include <QSet>
#include <QTest>

namespace
{

// Renders a field type in the notation of the expected layouts; only the two text types carry
// their size, so a Texto of size 60 becomes "texto 60" and a Real becomes "real" whatever its
// size. A value matched by no case falls through to "?", which can never equal an expected entry.
QString tipo_texto(TipoCampo t, int tam)
{
    switch (t) {
    case TipoCampo::Texto:
        return QString("texto %1").arg(tam);
    case TipoCampo::TextoFixo:
        return QString("fixo %1").arg(tam);
    case TipoCampo::Inteiro:
        return "inteiro";
    case TipoCampo::Autoinc:
        return "autoinc";
    case TipoCampo::Real:
        return "real";
    case TipoCampo::Logico:
        return "logico";
    case TipoCampo::Data:
        return "data";
    case TipoCampo::Hora:
        return "hora";
    case TipoCampo::DataHora:
        return "datahora";
    case TipoCampo::Memo:
        return "memo";
    case TipoCampo::Grafico:
        return "grafico";
    }
    return "?";
}

// The table in the notation of the expected layouts below: stored fields in
// order, then derived fields in order.
QStringList layout(const DefTabela& t)
{
    QStringList r;
    // Stored fields come first, in declaration order, so a field moved within the table changes
    // every later position and fails the comparison.
    for (const DefCampo& c : t.campos)
        r << c.nome + "=" + tipo_texto(c.tipo, c.tamanho);
    // Any derived field that is not Calculado is rendered as a lookup. The pattern is "nome=lookup
    // tabela.resultado chave_local=chave_externa": desc_cc reading cc.descricao, matched by
    // codigo_cc against codigo, gives "desc_cc=lookup cc.descricao codigo_cc=codigo".
    for (const DefDerivado& d : t.derivados)
        r << (d.tipo == DefDerivado::Tipo::Calculado
                  ? d.nome + "=calc"
                  : QString("%1=lookup %2.%3 %4=%5")
                        .arg(d.nome, d.tabela, d.resultado, d.chave_local, d.chave_externa));
    return r;
}

// One published table: its name and its expected entries in the notation produced by layout(),
// before ajusta() adds the local differences.
struct Layout {
    const char* tabela;
    QStringList campos;
};

// Transcribed from the published layouts, field by field.
const QList<Layout> LAYOUTS = {
    {"sistema",
     {
         "fantasia=texto 60",
         "razao=texto 100",
         "cnpj=texto 20",
         "ie=texto 20",
         "endereco=texto 60",
         "bairro=texto 30",
         "cidade=texto 30",
         "uf=texto 2",
         "cep=texto 9",
         "telefone=texto 60",
         "email=texto 60",
         "pagina=texto 60",
         "juro=real",
         "mora=real",
         "multa=real",
         "tolerancia=inteiro",
         "codigo=inteiro",
         "movimento=inteiro",
         "contacaixa=inteiro",
         "nf=inteiro",
         "filial=inteiro",
         "ccvenda=inteiro",
         "cccompra=inteiro",
         "ccdespesas=inteiro",
         "cccaixa=inteiro",
         "ccfinanceiras=inteiro",
         "contasangria=inteiro",
         "nro=fixo 10",
         "complemento=fixo 15",
         "codigo_cliente_responsavel_tecnico=inteiro",
         "desc_compl1_prod=texto 15",
         "desc_compl2_prod=texto 15",
         "CR_Numero_sequencial=real",
         "CLI_Numero_sequencial=inteiro",
         "descconta=lookup contas.descricao contacaixa=codigo",
         "desccccaixa=lookup cc.descricao cccaixa=codigo",
         "desccdespesas=lookup cc.descricao ccdespesas=codigo",
         "descccfinanceiras=lookup cc.descricao ccfinanceiras=codigo",
         "desccontasangria=lookup contas.descricao contasangria=codigo",
         "nome_responsavel_tecnico=lookup cliente.nome codigo_cliente_responsavel_tecnico=codigo",
         "cnpj_cpf_responsavel_tecnico=lookup cliente.cnpj codigo_cliente_responsavel_tecnico=codigo",
         "email_responsavel_tecnico=lookup cliente.email codigo_cliente_responsavel_tecnico=codigo",
         "endereco_completo=calc",
     }},
    {"cliente",
     {
         "codigo=autoinc",
         "nome=texto 80",
         "endereco=texto 50",
         "numero=texto 10",
         "complemento=texto 10",
         "bairro=texto 30",
         "cep=texto 9",
         "cidade=texto 30",
         "uf=texto 2",
         "fone=texto 50",
         "email=texto 60",
         "cnpj=texto 20",
         "ie=texto 20",
         "dtnascim=data",
         "pai=texto 60",
         "mae=texto 60",
         "referencia=texto 60",
         "fantasia=texto 60",
         "contato=texto 40",
         "conjuge=texto 40",
         "naturalidade=texto 40",
         "limite=real",
         "limitar=logico",
         "datacadastro=data",
         "id=texto 13",
         "pagina=texto 80",
         "cliente=logico",
         "fornecedor=logico",
         "bloqueio=logico",
         "alerta=logico",
         "marca=logico",
         "email_nfe=texto 60",
         "servico_codigo=inteiro",
         "servico_cobrar_taxa=logico",
         "email_financeiro=fixo 100",
         "codigo_representante=inteiro",
         "data_alteracao=data",
         "hora_alteracao=hora",
         "obs=memo",
         "endereconro=calc",
         "servico_descricao=lookup servicos.descricao servico_codigo=codigo",
         "servico_valor=lookup servicos.valor servico_codigo=codigo",
         "nome_representante=lookup funcion.nome codigo_representante=codigo",
     }},
    {"produtos",
     {
         "codigo=autoinc",
         "ref=texto 20",
         "descricao=texto 60",
         "un=texto 2",
         "barra=texto 20",
         "marca=texto 30",
         "custo=real",
         "venda=real",
         "balanca=logico",
         "comissao=real",
         "ref1=texto 20",
         "ref2=texto 20",
         "ref3=texto 20",
         "ref4=texto 20",
         "minimo=real",
         "medio=real",
         "similar=texto 10",
         "prateleira=texto 20",
         "box=texto 20",
         "validade=inteiro",
         "desconto=real",
         "ncm=texto 12",
         "pis=real",
         "cofins=real",
         "ipi=real",
         "linha=texto 40",
         "cstipi=texto 3",
         "produto=memo",
         "codigo_grupo=inteiro",
         "codigo_anp=texto 10",
         "origem=inteiro",
         "data_ultima_atualizacao=data",
         "hora_ultima_atualizacao=hora",
         "cstpis_cofins=texto 3",
         "peso_unitario=real",
         "data_ultima_compra=data",
         "data_ultima_venda=data",
         "qtde=real",
         "complemento1=texto 30",
         "complemento2=texto 30",
         "CEST=texto 8",
         "CST_CSOSN_ICMS=texto 5",
         "CFOP=texto 5",
         "UN_Trib=texto 6",
         "Qtde_Trib=real",
         "id_prod=real",
         "vBCSTRet=real",
         "vICMSSTRet=real",
         "pST=real",
         "cBenef=texto 10",
         "codigo_balanca=inteiro",
         "aplicacao=memo",
         "tcusto=calc",
         "tvenda=calc",
         "falta=calc",
         "descricao_grupo=lookup grupos.descricao codigo_grupo=codigo",
         "nome_computador=lookup prod8.nome_terminal codigo=codigo",
         "desc_anp=lookup anp.descricao codigo_anp=codigo",
         "vlminimo=calc",
     }},
    {"funcion",
     {
         "codigo=autoinc",
         "nome=texto 30",
         "codenome=texto 10",
         "senha=texto 10",
         "telefone=texto 30",
         "codigo_cc=inteiro",
         "salario=real",
         "email=texto 60",
         "cpf=texto 20",
         "comissao=real",
         "codigo_cli_associado=inteiro",
         "user_senha=texto 80",
         "id=texto 20",
         "cracha_senha=texto 128",
         "desc_cc=lookup cc.descricao codigo_cc=codigo",
         "nome_cliente=lookup cliente.nome codigo_cli_associado=codigo",
     }},
    {"cr",
     {
         "codigo=inteiro",
         "data=data",
         "descricao=texto 40",
         "documento=texto 13",
         "vencimento=data",
         "valor=real",
         "baixado=logico",
         "anulado=logico",
         "dtbaixa=data",
         "vlpgto=real",
         "juro=real",
         "multa=real",
         "dtatualizacao=data",
         "tipo=inteiro",
         "jurop=real",
         "multap=real",
         "tolerancia=inteiro",
         "movimento=real",
         "movimentocaixa=real",
         "marca=logico",
         "cc=inteiro",
         "id=inteiro",
         "cupom=inteiro",
         "nome=texto 60",
         "conta=inteiro",
         "forma_pgto=texto 20",
         "nro=autoinc",
         "codigo_func_responsavel=inteiro",
         "corrigido=calc",
         "atraso=calc",
         "endereco=lookup cliente.endereco codigo=codigo",
         "bairro=lookup cliente.bairro codigo=codigo",
         "cidade=lookup cliente.cidade codigo=codigo",
         "uf=lookup cliente.uf codigo=codigo",
         "cep=lookup cliente.cep codigo=codigo",
         "cnpj=lookup cliente.cnpj codigo=codigo",
         "ie=lookup cliente.ie codigo=codigo",
         "atrasop=calc",
         "endereconro=calc",
         "desccc=lookup cc.descricao cc=codigo",
         "email_financeiro=lookup cliente.email_financeiro codigo=codigo",
         "descconvenio=calc",
         "descstatus=calc",
         "nro_cli=lookup cliente.numero codigo=codigo",
         "telefone=lookup cliente.fone codigo=codigo",
         "nome_responsavel=lookup funcion.nome codigo_func_responsavel=codigo",
     }},
    {"etiq2",
     {
         "codigo=autoinc",
         "dado_fonte=inteiro",
         "descricao=texto 20",
         "dado=texto 60",
         "DataType=inteiro",
     }},
    {"formas",
     {
         "codigo=autoinc",
         "descricao=texto 21",
         "atalho=texto 1",
         "evento=inteiro",
         "imprimeadicional=logico",
         "imprimecarne=logico",
         "imprimirtermo=logico",
         "prazo_compensacao=inteiro",
         "codigo_cliente=inteiro",
         "forma_nfe_nfce=inteiro",
         "bandeira_cartao=inteiro",
         "tipo_financiamento=texto 2",
         "rede=texto 20",
         "tipo_operacao=texto 2",
         "taxa_encargo=real",
         "descevento=calc",
         "nome_cliente=lookup cliente.nome codigo_cliente=codigo",
         "desc_forma_nfce=calc",
     }},
    {"prod1",
     {
         "produto=inteiro",
         "codigo=inteiro",
         "ref=texto 20",
         "descricao=texto 60",
         "un=texto 2",
         "marca=texto 30",
         "qtde=real",
         "custo=real",
         "venda=real",
         "codigo_linha=inteiro",
         "linha=texto 40",
         "custo_cadastro=lookup produtos.custo codigo=codigo",
         "venda_cadastro=lookup produtos.venda codigo=codigo",
         "ref_cadastro=lookup produtos.ref codigo=codigo",
         "descricao_cadastro=lookup produtos.descricao codigo=codigo",
         "un_cadastro=lookup produtos.un codigo=codigo",
         "marca_cadastro=lookup produtos.marca codigo=codigo",
     }},
    {"histprod",
     {
         "data=data",
         "data_entrega=data",
         "data_lcto=data",
         "hora=hora",
         "cliente=inteiro",
         "nome_cliente=texto 60",
         "qtde_compra=real",
         "qtde_venda=real",
         "qtde_devolucao=real",
         "qtde_perdas=real",
         "custo=real",
         "venda=real",
         "desconto=real",
         "liquido=real",
         "vl_desconto=real",
         "total_bruto=real",
         "total_liquido=real",
         "documento=texto 20",
         "numero_venda=inteiro",
         "numero_compra=inteiro",
         "numero_devolucao=inteiro",
         "numero_perda=inteiro",
         "codigo_atendente=inteiro",
         "nome_atendente=texto 40",
         "codigo_vendedor=inteiro",
         "nome_vendedor=texto 40",
         "codigo_operador=inteiro",
         "nome_operador=texto 40",
         "tipo_operacao=inteiro",
         "qtde_inventario=real",
         "qtde_estoque=real",
         "numero_inventario=inteiro",
         "ref=texto 20",
         "descricao=texto 80",
         "obs=texto 100",
         "descricao_operacao=calc",
     }},
    {"iescpos",
     {
         "codigo=autoinc",
         "descricao=texto 40",
         "gaveta=texto 40",
         "guilhotina=texto 40",
         "barras=texto 40",
         "avanco=inteiro",
         "beep=texto 40",
         "ativa_negrito=texto 40",
         "desativa_negrito=texto 40",
         "ativa_comprimido=texto 40",
         "desativa_comprimido=texto 40",
         "ativa_expandido=texto 40",
         "desativa_expandido=texto 40",
         "qrcode=texto 60",
         "largura=inteiro",
         "inicializar=texto 40",
         "largura_comprimido=inteiro",
     }},
    {"contas",
     {
         "codigo=autoinc",
         "descricao=texto 40",
         "entrada=real",
         "saida=real",
         "usar_conta=logico",
         "conta_codigo_banco=inteiro",
         "conta_descricao_banco=texto 30",
         "conta_cedente_agencia=texto 5",
         "conta_cedente_agencia_digito=texto 1",
         "conta_cedente_conta=texto 20",
         "conta_cedente_conta_digito=texto 1",
         "conta_cedente_modalidade=texto 10",
         "conta_cedente_convenio=texto 20",
         "conta_cedente_carteira=texto 5",
         "conta_cedente_tipo_inscricao=inteiro",
         "conta_numero_cedente=texto 20",
         "conta_cedente_cnpj=texto 20",
         "conta_cedente_nome=texto 60",
         "conta_cedente_logradouro=texto 60",
         "conta_cedente_numero_res=texto 10",
         "conta_cedente_complemento=texto 15",
         "conta_cedente_bairro=texto 30",
         "conta_cedente_cidade=texto 30",
         "conta_cedente_uf=texto 2",
         "conta_cedente_cep=texto 9",
         "conta_cedente_respon_emissao=inteiro",
         "conta_bloqueto_aceite=logico",
         "conta_bloqueto_tipo_doc=texto 5",
         "conta_bloqueto_desconto=real",
         "conta_bloqueto_juro=real",
         "conta_bloqueto_multa=real",
         "conta_bloqueto_tolerancia=inteiro",
         "conta_bloqueto_imprimir_comprovante=logico",
         "conta_bloqueto_imprimir_mensagem=logico",
         "conta_bloqueto_layout_impressao=inteiro",
         "conta_bloqueto_layout_remessa=inteiro",
         "conta_bloqueto_local_pgto=texto 50",
         "conta_bloqueto_mensagem=texto 50",
         "conta_pasta_remessa=texto 100",
         "conta_pasta_retorno=texto 100",
         "conta_pasta_logo=texto 100",
         "conta_pasta_pdf=texto 100",
         "nosso_numero=inteiro",
         "remessa_numero=inteiro",
         "saldo=calc",
     }},
};

// Where our tables deliberately differ from the published layouts.
void ajusta(const QString& tabela, QStringList& esperado)
{
    // Inserts new stored fields just before the first derived entry, which keeps them after the
    // published stored fields and in the order given. For cliente the 39 stored entries end at
    // "obs=memo", so "profissao" lands at index 39 and "im" at 40, ahead of "endereconro=calc".
    // With no derived entry, i reaches the end and the fields are appended.
    auto antes_dos_derivados = [&](const QStringList& novos) {
        int i = 0;
        // A derived entry is recognised only by the "=calc" or "=lookup" text inside it, which
        // matches the form layout() writes.
        while (i < esperado.size() && !esperado[i].contains("=calc") && !esperado[i].contains("=lookup"))
            ++i;
        for (const QString& n : novos)
            esperado.insert(i++, n);
    };
    // Tables not named here keep their published layout unchanged.
    if (tabela == "sistema")
        antes_dos_derivados({"PROD_Numero_sequencial=inteiro", "OS_Numero_sequencial=inteiro",
                             "CUPOM_Numero_sequencial=inteiro"});
    else if (tabela == "cliente")
        antes_dos_derivados({"profissao=texto 40", "im=texto 20"});
    else if (tabela == "produtos")
        antes_dos_derivados({"composto=logico", "cadastro_ativo=logico"});
    else if (tabela == "funcion")
        esperado.replace(esperado.indexOf("senha=texto 10"), "senha=texto 128"); // hash strings
}

} // namespace

// Qt Test runs each private slot as a test function. layouts_data() supplies one row per table to
// layouts(), and the other slots stand alone.
class TesteEsquema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds one row per published table, named after the table, so a failure report names the
    // table whose layout diverged.
    void layouts_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QStringList>("esperado");
        for (const Layout& l : LAYOUTS) {
            // The expectations are copied, because LAYOUTS is const and ajusta() edits the list in
            // place.
            QStringList e = l.campos;
            ajusta(l.tabela, e);
            QTest::newRow(l.tabela) << QString(l.tabela) << e;
        }
    }
    void layouts()
    {
        QFETCH(QString, tabela);
        QFETCH(QStringList, esperado);
        // The table is looked up by name in the registry first.
        const DefTabela* t = def_tabela(tabela);
        if (!t) // a local table of the same name as none in the registry
            for (const DefTabela& l : tabelas_locais())
                if (l.nome == tabela)
                    t = &l;
        // Fails with the table's name when neither the registry nor the local tables have it.
        QVERIFY2(t, qPrintable(tabela));
        const QStringList real = layout(*t);
        // Comparing position by position up to the longer length turns a missing or extra field
        // into a mismatch against an empty string, because value() past the end returns an empty
        // QString. QCOMPARE stops the row at the first difference, so the report shows the first
        // divergent field rather than only a size difference.
        for (int i = 0; i < qMax(real.size(), esperado.size()); ++i)
            QCOMPARE(real.value(i), esperado.value(i));
    }

    // Every table the program names exists in the database it belongs to.
    void todas_as_tabelas()
    {
        // Names expected among the non-local tables. "etiquetas" is also in the local list, so
        // that name exists in both databases.
        const QStringList dados = {
            "sistema",  "cidades",  "cliente",   "cliente1", "cliente2", "produtos", "prod1",    "prod2",
            "prod3",    "prod4",    "prod8",     "ofertas",  "atalhos",  "grupos",   "servicos", "classemo",
            "funcion",  "funcion1", "acesso",    "acessos",  "integra",  "cr",       "cp",       "caixa",
            "cupom",    "cupom1",   "cupom2",    "cupom3",   "cupom4",   "cupom5",   "cupom6",   "cupom8",
            "cupom9",   "cupom10",  "cupom11",   "cupom12",  "cupom13",  "cupom14",  "cupom15",  "cupom16",
            "compra",   "compra1",  "devolve",   "perdas",   "estoque",  "pdv",      "pdv1",     "despesas",
            "integrae", "formas",   "desdobra",  "contas",   "cc",       "cf",       "cfop",     "cest",
            "anp",      "confignf", "etiquetas", "etiq1",    "etiq2",    "os",
            "fornecedor_produto", "nfe_importada"};
        const QStringList locais = {"path", "configs", "etiquetas", "histprod", "iescpos"};
        QStringList d, l;
        // Each table from tabelas_dados() must be non-local and each from tabelas_locais() local,
        // so the flag and the list a table sits in agree.
        for (const DefTabela& t : tabelas_dados()) {
            QVERIFY(!t.local);
            d << t.nome;
        }
        for (const DefTabela& t : tabelas_locais()) {
            QVERIFY(t.local);
            l << t.nome;
        }
        // Both sides are sorted so declaration order does not matter. Duplicates are kept, so a
        // table declared twice changes the count and fails.
        d.sort();
        l.sort();
        QStringList ed = dados, el = locais;
        ed.sort();
        el.sort();
        QCOMPARE(d, ed);
        QCOMPARE(l, el);
        // Lookup by name must ignore case and yield the very same declaration, since pointers are
        // compared.
        QVERIFY(def_tabela("CLIENTE") == def_tabela("cliente"));
        QVERIFY(!def_tabela("nenhuma"));
        // Where a name exists in both databases, def_tabela() must resolve to the data table, not
        // the local one.
        QCOMPARE(def_tabela("etiquetas")->local, false);
    }

    // Checks primary keys and named indexes. The index reached by the empty name stands for the
    // primary key: it must exist, hold exactly the key fields and be unique when a key is
    // declared, and must be absent when there is none. Only the listed indexes are checked, so
    // extra ones are allowed.
    void chaves_e_indices()
    {
        struct Caso {
            const char* tabela;
            QStringList chave;
            QList<QPair<QString, QStringList>> indices;
        };
        // Index names need not match field names; despesas has an index "funcion" over
        // codigo_funcionario.
        const QList<Caso> casos = {
            {"cliente", {"codigo"}, {{"nome", {"nome"}}, {"cnpj", {"cnpj"}}, {"ie", {"ie"}}, {"id", {"id"}}}},
            {"produtos",
             {"codigo"},
             {{"ref", {"ref"}},
              {"descricao", {"descricao"}},
              {"barra", {"barra"}},
              {"marca", {"marca"}},
              {"similar", {"similar"}}}},
            {"funcion", {"codigo"}, {{"nome", {"nome"}}}},
            {"cidades", {}, {{"cidade", {"cidade"}}}},
            {"cliente1", {}, {{"codigo", {"codigo"}}}},
            {"prod1", {}, {{"produto", {"produto"}}}},
            {"funcion1", {}, {{"codigo_funcion", {"codigo_funcion"}}}},
            {"acessos", {}, {{"codigo", {"codigo"}}}},
            {"cr", {"nro"}, {}},
            {"cupom1", {"item"}, {{"numero", {"numero"}}}},
            {"pdv1", {}, {{"numero", {"numero"}}}},
            {"despesas", {"nro"}, {{"funcion", {"codigo_funcionario"}}}},
            {"cf", {"codigo"}, {{"cf", {"cf"}}, {"descricao", {"descricao"}}}},
            {"cc", {"codigo"}, {{"descricao", {"descricao"}}}},
            {"etiq1", {}, {{"numero", {"numero"}}}},
            {"etiq2", {"codigo"}, {}},
        };
        for (const Caso& c : casos) {
            const DefTabela* t = def_tabela(c.tabela);
            QVERIFY2(t, c.tabela);
            QCOMPARE(t->chave, c.chave);
            if (c.chave.isEmpty()) {
                QVERIFY(!t->indice(""));
            } else {
                QVERIFY(t->indice(""));
                QCOMPARE(t->indice("")->campos, c.chave);
                QVERIFY(t->indice("")->unico);
            }
            // Each expected index is found by name and its field list compared in order, so
            // reordering a composite index fails.
            for (const auto& [nome, campos] : c.indices) {
                const DefIndice* i = t->indice(nome);
                QVERIFY2(i, qPrintable(QString("%1.%2").arg(c.tabela, nome)));
                QCOMPARE(i->campos, campos);
            }
        }
        // histprod is searched for directly among the local tables, the same way layouts() falls
        // back. Only the existence of its "data" index is checked, not its fields.
        const DefTabela* h = nullptr;
        for (const DefTabela& t : tabelas_locais())
            if (t.nome == "histprod")
                h = &t;
        QVERIFY(h && h->indice("data"));
    }

    // produtos and cliente must search exactly these fields, in this order. The other tables
    // listed only need at least one word-searched field.
    void busca_por_palavras()
    {
        QCOMPARE(def_tabela("produtos")->busca_palavras, QStringList{"produto"});
        QCOMPARE(def_tabela("cliente")->busca_palavras,
                 (QStringList{"nome", "fantasia", "cidade", "bairro", "contato", "referencia", "cnpj",
                              "endereco"}));
        for (const char* t : {"servicos", "grupos", "cf", "anp", "cidades", "classemo", "cest"})
            QVERIFY2(!def_tabela(t)->busca_palavras.isEmpty(), t);
    }

    // Rules every declaration keeps, whatever the table.
    void coerencia_de_todas_as_tabelas()
    {
        // Both databases are gathered into one list, so a name present in both, such as
        // "etiquetas", is checked once per declaration.
        QList<const DefTabela*> todas;
        for (const DefTabela& t : tabelas_dados())
            todas << &t;
        for (const DefTabela& t : tabelas_locais())
            todas << &t;
        for (const DefTabela* t : todas) {
            const QString n = t->nome;
            // Names are stored lower-cased, so stored and derived fields share one
            // case-insensitive namespace: "Codigo" followed by "codigo", or a derived field named
            // like a stored one, fails.
            QSet<QString> nomes;
            for (const DefCampo& c : t->campos) {
                QVERIFY2(!nomes.contains(c.nome.toLower()), qPrintable(n + "." + c.nome));
                nomes << c.nome.toLower();
                // No declared field may use the name held in CHAVE_LINHA, in any case.
                QVERIFY2(c.nome.compare(CHAVE_LINHA, Qt::CaseInsensitive) != 0, qPrintable(n));
                // Only the text types need a positive size; the size of other types is not
                // checked.
                if (c.tipo == TipoCampo::Texto || c.tipo == TipoCampo::TextoFixo)
                    QVERIFY2(c.tamanho > 0, qPrintable(n + "." + c.nome));
            }
            for (const DefDerivado& d : t->derivados) {
                QVERIFY2(!nomes.contains(d.nome.toLower()), qPrintable(n + "." + d.nome));
                nomes << d.nome.toLower();
                // Calculated fields are checked only for unique names; lookups also need their
                // table and three fields to resolve.
                if (d.tipo != DefDerivado::Tipo::Lookup)
                    continue;
                // The target is resolved through def_tabela(), so a lookup is accepted only into a
                // table the registry can find by name.
                const DefTabela* alvo = def_tabela(d.tabela);
                QVERIFY2(alvo, qPrintable(n + "." + d.nome + " → " + d.tabela));
                // The local key must be a field of this table, while the foreign key and the
                // result field must be fields of the target.
                QVERIFY2(t->campo(d.chave_local), qPrintable(n + "." + d.nome + " chave " + d.chave_local));
                QVERIFY2(alvo->campo(d.chave_externa),
                         qPrintable(n + "." + d.nome + " → " + d.chave_externa));
                QVERIFY2(alvo->campo(d.resultado), qPrintable(n + "." + d.nome + " → " + d.resultado));
            }
            // Every primary-key field must resolve through campo() on the same table.
            for (const QString& k : t->chave)
                QVERIFY2(t->campo(k), qPrintable(n + " chave " + k));
            for (const DefIndice& i : t->indices) {
                // Every entry in indices needs a name. The primary-key index reached by indice("")
                // in chaves_e_indices() therefore cannot be one of these entries.
                QVERIFY2(!i.nome.isEmpty(), qPrintable(n));
                // A leading '-' is allowed before an index field, so "-data" is checked as "data".
                // c is a copy, so remove() leaves the declaration untouched.
                for (QString c : i.campos)
                    QVERIFY2(t->campo(c.remove(0, c.startsWith('-') ? 1 : 0)),
                             qPrintable(n + " índice " + i.nome));
            }
            // Each word-searched field must be a field of its own table.
            for (const QString& b : t->busca_palavras)
                QVERIFY2(t->campo(b), qPrintable(n + " busca " + b));
        }
        // The schema version is pinned, so any change to the declarations must come with a
        // matching change here.
        QCOMPARE(versao_esquema(), 9);
    }

    // The NCM table carries four groups of 27 per-state rates, in order.
    void estados_do_ncm()
    {
        const DefTabela* cf = def_tabela("cf");
        // value() returns an empty field past the end, so a short table fails the comparison
        // instead of reading out of range.
        QCOMPARE(cf->campos.value(3).nome, QString("AC"));
        QCOMPARE(cf->campos.value(29).nome, QString("TO"));
        QCOMPARE(cf->campos.value(30).nome, QString("IAC"));
        QCOMPARE(cf->campos.value(57).nome, QString("IVAC"));
        QCOMPARE(cf->campos.value(84).nome, QString("RAC"));
        QCOMPARE(cf->campos.value(110).nome, QString("RTO"));
        QCOMPARE(cf->campos.value(111).nome, QString("IBPT_Trib_Fed"));
        QCOMPARE(cf->campos.last().nome, QString("cest"));
        QCOMPARE(cf->campos.size(), 3 + 108 + 10);
    }

    // Every table named "etiquetas", in either database, must carry all the printer-configuration
    // fields. If no such table exists the loop checks nothing; its existence is covered by
    // todas_as_tabelas().
    void etiquetas_com_configuracao_da_impressora()
    {
        // Taking the address of each list requires both functions to return references rather than
        // temporaries.
        for (const QList<DefTabela>* lista : {&tabelas_dados(), &tabelas_locais()})
            for (const DefTabela& t : *lista)
                if (t.nome == "etiquetas")
                    for (const char* c :
                         {"codigo", "descricao", "ETQ_Avanco", "ETQ_BackFeed", "ETQ_DPI",
                          "ETQ_MargemEsquerda", "ETQ_Modelo", "ETQ_Origem", "ETQ_PaginaDeCodigo",
                          "ETQ_Temperatura", "ETQ_Unidade", "ETQ_Velocidade", "ETQ_PY", "ETQ_PX",
                          "ETQ_Altura", "ETQ_Largura", "ETQ_Impressao_por_Script"})
                        QVERIFY2(t.campo(c), c);
    }
};

// Builds a main() on a non-GUI application object that runs every test slot. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TesteEsquema)
#include "teste_esquema.moc"
