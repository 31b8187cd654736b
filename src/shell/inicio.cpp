#include "shell/inicio.h"

#include "data/arquivo_banco.h"
#include "data/auditoria.h"
#include "data/banco.h"
#include "data/dialeto.h"
#include "data/sementes.h"
#include "data/udm.h"
#include "services/udmacbr.h"
#include "shell/acesso.h"
#include "comum/erros.h"
#include "comum/funcoes.h"
#include "comum/interacao.h"
#include "comum/rede.h"

#include <QDir>
#include <QFile>
#include <QSet>

#if __has_include("data/contadores.h")
#include "data/contadores.h"
#define CAD_TEM_CONTADORES 1
#endif

OperacoesInicio operacoes_inicio_padrao()
{
    OperacoesInicio ops;
    ops.servidor_ativo = [] { return ::servidor_ativo(); };
    ops.pasta_dados = [] { return ::pasta_dados(); };
    ops.pasta_existe = [](const QString& p) { return ::pasta_existe(p); };
    // Only the shop's lookup service knows the company's registration code;
    // the public providers are not asked at start-up.
    ops.codigo_empresa = [](const QString& cnpj) { return ::codigo_registro_empresa(cnpj); };
#ifdef CAD_TEM_CONTADORES
    ops.corrigir_sequenciais = [] { ::corrigir_sequenciais(); };
#endif
    return ops;
}

int criar_campos_etiqueta(Banco& banco)
{
    QSet<int> presentes;
    for (const QVariantMap& l : banco.consulta(QStringLiteral("select codigo from etiq2")))
        presentes.insert(l.value(QStringLiteral("codigo")).toInt());

    Consulta q(banco);
    int criadas = 0;
    for (const LinhaEtiq2& linha : linhas_etiq2()) {
        if (presentes.contains(linha.codigo))
            continue;
        const QVariantMap v = linha.valores();
        QStringList colunas, marcas;
        QVariantList valores;
        for (auto it = v.constBegin(); it != v.constEnd(); ++it) {
            colunas << banco.dialeto().identificador(it.key());  // names from the seed rows, in code
            marcas << QStringLiteral("?");
            valores << it.value();
        }
        q.adiciona(QStringLiteral("insert into etiq2 (%1) values (%2)")
                       .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                   valores);
        ++criadas;
    }
    if (criadas > 0)
        q.executa();
    return criadas;
}

namespace {
// Runs one housekeeping step; its error is shown and the sequence goes on.
template <typename F>
void passo(F&& f)
{
    try {
        f();
    } catch (const ErroCadastros& e) {
        recusa(e.mensagem());
    }
}

int inteiro(const QVariant& v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}
}  // namespace

ResultadoInicio executa_inicio(const QString& titulo_base, const OperacoesInicio& ops)
{
    ResultadoInicio r;
    r.titulo = titulo_base;
    EstadoOperador& op = operador();

    // 1. The company row, read fresh.
    dm().tabela(QStringLiteral("tblsistema")).fecha();
    dm().tabela(QStringLiteral("tblsistema")).abre();

    // 2. The file server (a local session answers without any network).
    if (ops.servidor_ativo && !ops.servidor_ativo()) {
        recusa(QStringLiteral("O servidor de arquivos não está ativo !"));
        return r;
    }
    // 3. The data folder.
    const QString pasta = ops.pasta_dados ? ops.pasta_dados() : QString();
    if (ops.pasta_existe && !ops.pasta_existe(pasta)) {
        recusa(QStringLiteral("A pasta de dados não existe no servidor !"));
        return r;
    }

    // An embedded database on a network folder works until two computers
    // write at once: say so at every start (it is not refused: a shop may
    // use the folder from one computer only).
    if (!dm().dbdados().diretorio().isEmpty())
        if (const QString aviso = aviso_banco_em_rede(dm().dbdados().diretorio()); !aviso.isEmpty())
            alerta(aviso);

    // 4-5. The local settings and the background picture.
    dm().path();
    if (QFile::exists(QDir::current().filePath(QStringLiteral("frente.bmp"))))
        r.frente = QDir::current().filePath(QStringLiteral("frente.bmp"));

    // 6. Whether this program asks for passwords: only a "CADASTROS" row
    // whose password flag is off switches them off.
    op.pedirsenha = true;
    const auto configs = dm().dblocal().consulta(QStringLiteral("select senha from configs where programa=?"),
                                                 {QString::fromLatin1(PROGRAMA_CADASTROS)});
    if (!configs.isEmpty() && !configs.first().value(QStringLiteral("senha")).toBool())
        op.pedirsenha = false;

    // 7. Login.
    if (!pedir_senha(1, op.pedirsenha)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !"));
        return r;
    }
    op.quementrou = op.quem;
    // Every change from now on is recorded with this workstation and operator.
    define_sessao_auditoria(nome_computador(), QStringLiteral("%1 - %2").arg(op.quem).arg(op.nomequem));
    dm().path();

    // 8. The version in the caption.
    r.titulo = titulo_base + QStringLiteral(" v. ") + versao_programa();
    r.continuar = true;

    // 9. The company code the lookup service has for our CNPJ.
    passo([&] {
        const auto sistema = dm().dbdados().consulta(QStringLiteral("select cnpj, codigo from sistema"));
        if (sistema.isEmpty() || !ops.codigo_empresa)
            return;
        const QString cnpj = so_digitos(sistema.first().value(QStringLiteral("cnpj")).toString());
        const int codigo = ops.codigo_empresa(cnpj);
        if (codigo != 0 && codigo != inteiro(sistema.first().value(QStringLiteral("codigo")))) {
            Transacao t(dm().dbdados());
            dm().dbdados().executa(QStringLiteral("update sistema set codigo=?"), {codigo});
            t.confirma();
        }
    });
    // 10. Counter repair.
    passo([&] {
        if (ops.corrigir_sequenciais)
            ops.corrigir_sequenciais();
    });
    // 11. The label-data catalogue.
    passo([&] { criar_campos_etiqueta(dm().dbdados()); });
    return r;
}
