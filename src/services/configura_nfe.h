#pragma once
// Settings of the electronic-invoice web services, as the registration query
// uses them: the file "confnf.xml" of the working folder (one row, written
// with its defaults when missing) and the company's state, certificate serial
// number and environment.
#include <QString>
#include <functional>

enum class BibliotecaCripto { Nenhuma, OpenSSL, Capicom, WinCrypt };
enum class BibliotecaHttp { Nenhuma, WinINet, WinHttp, OpenSSL, Indy };
enum class BibliotecaSsl { Nenhuma, OpenSSL, Capicom, CapicomSoapProprio, WinCrypt, Personalizada };
enum class BibliotecaAssinatura { Nenhuma, XmlSec, MsXml, MsXmlCapicom, LibXml2 };
enum class ProtocoloTls { Todos, SSLv2, SSLv3, TLSv1, TLSv1_1, TLSv1_2, SSHv2 };

// The invoice component's settings after configura_nfe.
struct ComponenteNfe {
    int aguardar_consulta_ret = 0; // ms before asking for a result
    bool ajusta_aguarda_consulta = false;
    int intervalo_tentativas = 0; // ms
    int tentativas = 0;
    int timeout_ms = 0; // web-service time-out
    BibliotecaCripto cripto = BibliotecaCripto::Nenhuma;
    BibliotecaHttp http = BibliotecaHttp::Nenhuma;
    BibliotecaSsl ssl = BibliotecaSsl::Nenhuma;
    BibliotecaAssinatura assinatura = BibliotecaAssinatura::Nenhuma;
    ProtocoloTls tls = ProtocoloTls::Todos;
    bool exibe_mensagens = true;       // the component's own message display
    QString uf = QStringLiteral("SP"); // web-service state
    QString serie_certificado;
    bool producao = false; // false: test environment
    bool emissao_normal = true;
    bool salvar_arquivos = true;
    QString pasta_arquivos, pasta_eventos, pasta_nfe, pasta_inutilizacao, pasta_schemas, pasta_pdf;
    bool separa_por_modelo = true, separa_por_mes = true, somente_processados = true;
    QString versao = QStringLiteral("4.00");
    int modelo = 55;
    QString sistema_relatorio;
    bool logo_no_topo = false;
    bool retrato = true;
    QString email;
    bool coluna_barras = false;
    double margem_esquerda = 0, margem_direita = 0;
    QString formato_alerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    bool valida_digest = false;
    QString quebra_linha = QStringLiteral("|");
    int documentos = 0; // documents in the component's list
};

// The company's inputs read from the database.
struct EmpresaNfe {
    QString uf;       // `uf` of `sistema`
    QString email;    // `email` of `sistema`
    int operacao = 0; // `operacao` of `confignf`: 0 test environment
    QString serie;    // `serie` of `confignf`
};

// Applies "confnf.xml" of pasta_trabalho and the company's inputs to the
// component; writes the file with its defaults when it is missing. Library
// codes outside their table leave the component's setting as it was.
void configura_nfe(ComponenteNfe& componente, const QString& pasta_trabalho, const EmpresaNfe& empresa);
// The program's component, configured from `sistema`, `confignf` and the
// working folder.
ComponenteNfe& componente_nfe();
void configura_nfe();
// Where configura_nfe() reads the company's inputs: the tables of `dm`
// unless another reader is installed (nullptr restores `dm`).
using LeitorEmpresaNfe = std::function<EmpresaNfe()>;
void instala_leitor_empresa_nfe(LeitorEmpresaNfe leitor);
