#include "services/configura_nfe.h"

#include "data/udm.h"
#include "services/pacote_xml.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QString arquivo_confnf = QStringLiteral("confnf.xml");

// The file's columns and the defaults written when it is missing.
Pacote pacote_padrao()
{
    Pacote p;
    const QList<QPair<const char*, const char*>> colunas = {{"AguardarConsultaRet", "i4"},
                                                            {"AjustaAguardaConsultaRet", "boolean"},
                                                            {"IntervaloTentativas", "i4"},
                                                            {"Tentativas", "i4"},
                                                            {"TimeOut", "i4"},
                                                            {"SSLCryptLib", "i4"},
                                                            {"SSLHttpLib", "i4"},
                                                            {"SSLLib", "i4"},
                                                            {"SSLXmlSignLib", "i4"},
                                                            {"retentativas", "i4"},
                                                            {"NFCE_NFE_TLS_Protocolo", "i4"}};
    for (const auto& [nome, tipo] : colunas)
        p.campos << CampoPacote{QString::fromLatin1(nome), QString::fromLatin1(tipo), 0};
    p.linhas << QHash<QString, QString>{{QStringLiteral("AguardarConsultaRet"), QStringLiteral("0")},
                                        {QStringLiteral("AjustaAguardaConsultaRet"), QStringLiteral("FALSE")},
                                        {QStringLiteral("IntervaloTentativas"), QStringLiteral("1000")},
                                        {QStringLiteral("Tentativas"), QStringLiteral("5")},
                                        {QStringLiteral("TimeOut"), QStringLiteral("10000")},
                                        {QStringLiteral("SSLCryptLib"), QStringLiteral("2")},
                                        {QStringLiteral("SSLHttpLib"), QStringLiteral("4")},
                                        {QStringLiteral("SSLLib"), QStringLiteral("3")},
                                        {QStringLiteral("SSLXmlSignLib"), QStringLiteral("3")},
                                        {QStringLiteral("retentativas"), QStringLiteral("3")},
                                        {QStringLiteral("NFCE_NFE_TLS_Protocolo"), QStringLiteral("0")}};
    return p;
}

// Every column is read as text with a "0" in front, so an empty one is 0.
int numero(const QHash<QString, QString>& linha, const char* coluna)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + linha.value(QString::fromLatin1(coluna)).trimmed()).toInt(&ok);
    return ok ? n : -1;
}

template <typename E> void aplica_codigo(E& destino, int codigo, int quantos)
{
    if (codigo >= 0 && codigo < quantos)
        destino = static_cast<E>(codigo);
}
} // namespace

void configura_nfe(ComponenteNfe& c, const QString& pasta_trabalho, const EmpresaNfe& empresa)
{
    const QString arquivo = QDir(pasta_trabalho).filePath(arquivo_confnf);
    Pacote p;
    if (!QFileInfo::exists(arquivo) || !le_pacote(arquivo, p) || p.linhas.isEmpty()) {
        p = pacote_padrao();
        if (!QFileInfo::exists(arquivo))
            grava_pacote(arquivo, p);
    }
    const QHash<QString, QString> linha = p.linhas.first();

    c.documentos = 0;
    aplica_codigo(c.cripto, numero(linha, "SSLCryptLib"), 4);
    aplica_codigo(c.http, numero(linha, "SSLHttpLib"), 5);
    aplica_codigo(c.ssl, numero(linha, "SSLLib"), 6);
    aplica_codigo(c.assinatura, numero(linha, "SSLXmlSignLib"), 5);
    aplica_codigo(c.tls, numero(linha, "NFCE_NFE_TLS_Protocolo"), 7);

    c.aguardar_consulta_ret = std::max(0, numero(linha, "AguardarConsultaRet"));
    c.ajusta_aguarda_consulta = linha.value(QStringLiteral("AjustaAguardaConsultaRet"))
                                    .trimmed()
                                    .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    c.intervalo_tentativas = std::max(0, numero(linha, "IntervaloTentativas"));
    c.tentativas = std::max(0, numero(linha, "Tentativas"));
    c.timeout_ms = std::max(0, numero(linha, "TimeOut"));
    c.exibe_mensagens = false;
    c.uf = empresa.uf;
    c.serie_certificado = empresa.serie;

    const QString temp = QDir(pasta_trabalho).filePath(QStringLiteral("temp"));
    c.emissao_normal = true;
    c.salvar_arquivos = true;
    c.pasta_arquivos = c.pasta_eventos = c.pasta_nfe = c.pasta_inutilizacao = c.pasta_pdf = temp;
    c.pasta_schemas = QDir(pasta_trabalho).filePath(QStringLiteral("Schemas"));
    c.separa_por_modelo = c.separa_por_mes = c.somente_processados = true;
    c.versao = QStringLiteral("4.00");
    c.modelo = 55;
    c.sistema_relatorio.clear();
    c.logo_no_topo = false;
    c.retrato = true;
    c.email = empresa.email;
    c.coluna_barras = false;
    if (c.margem_esquerda == 0)
        c.margem_esquerda = 5;
    if (c.margem_direita == 0)
        c.margem_direita = 5;
    c.producao = empresa.operacao != 0;
}

ComponenteNfe& componente_nfe()
{
    static ComponenteNfe c;
    return c;
}

namespace
{
EmpresaNfe empresa_do_dm()
{
    EmpresaNfe e;
    Banco& banco = dm().dbdados();
    const QList<QVariantMap> sistema = banco.consulta(QStringLiteral("select uf, email from sistema"));
    if (!sistema.isEmpty()) {
        e.uf = sistema.first().value(QStringLiteral("uf")).toString();
        e.email = sistema.first().value(QStringLiteral("email")).toString();
    }
    const QList<QVariantMap> nf = banco.consulta(QStringLiteral("select operacao, serie from confignf"));
    if (!nf.isEmpty()) {
        e.operacao = nf.first().value(QStringLiteral("operacao")).toInt();
        e.serie = nf.first().value(QStringLiteral("serie")).toString();
    }
    return e;
}

LeitorEmpresaNfe& leitor()
{
    static LeitorEmpresaNfe l;
    return l;
}
} // namespace

void instala_leitor_empresa_nfe(LeitorEmpresaNfe l)
{
    leitor() = std::move(l);
}

void configura_nfe()
{
    const EmpresaNfe e = leitor() ? leitor()() : empresa_do_dm();
    configura_nfe(componente_nfe(), QDir::currentPath(), e);
}
