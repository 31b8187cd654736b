// Reader of the NF-e XML (see le_nfe.h).
#include "nfe/le_nfe.h"

#include "comum/erros.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace
{
// Every element the reader keeps must be in this namespace. The root is refused outside it, and
// any other element outside it is skipped together with its whole subtree.
const QString nacional = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// The XML signature namespace. A Signature element in it only marks the invoice as signed and is
// skipped unread.
const QString assinatura = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");

// What a root element that is not an invoice is, in the person's words.
QString outro_documento(const QString& raiz)
{
    // Built once, on the first call. It maps the root of a known non-invoice document to a phrase
    // that fits "O arquivo é %1". A root not listed gives an empty string, and the caller then
    // quotes the root tag itself.
    static const QHash<QString, QString> conhecidos = {
        {QStringLiteral("procEventoNFe"), QStringLiteral("um evento da NF-e (cancelamento, carta de correção, manifestação)")},
        {QStringLiteral("evento"), QStringLiteral("um evento da NF-e (cancelamento, carta de correção, manifestação)")},
        {QStringLiteral("envEvento"), QStringLiteral("um envio de evento da NF-e")},
        {QStringLiteral("retEnvEvento"), QStringLiteral("o retorno de um evento da NF-e")},
        {QStringLiteral("procCancNFe"), QStringLiteral("o protocolo de cancelamento de uma NF-e")},
        {QStringLiteral("cancNFe"), QStringLiteral("o pedido de cancelamento de uma NF-e")},
        {QStringLiteral("retCancNFe"), QStringLiteral("o protocolo de cancelamento de uma NF-e")},
        {QStringLiteral("procInutNFe"), QStringLiteral("uma inutilização de numeração")},
        {QStringLiteral("inutNFe"), QStringLiteral("uma inutilização de numeração")},
        {QStringLiteral("retConsSitNFe"), QStringLiteral("uma consulta de situação da NF-e")},
        {QStringLiteral("resNFe"), QStringLiteral("o resumo de uma NF-e (baixe a nota completa)")},
        {QStringLiteral("cteProc"), QStringLiteral("um conhecimento de transporte (CT-e)")},
        {QStringLiteral("CTe"), QStringLiteral("um conhecimento de transporte (CT-e)")},
        {QStringLiteral("mdfeProc"), QStringLiteral("um manifesto de documentos fiscais (MDF-e)")},
        {QStringLiteral("CFe"), QStringLiteral("um cupom fiscal eletrônico (CF-e SAT)")},
    };
    return conhecidos.value(raiz);
}

double numero_xml(const QString& texto, const QString& campo, int item)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok)
        throw ErroArquivo(item > 0 ? QStringLiteral("Valor inválido em %1 do item %2: \"%3\".").arg(campo).arg(item).arg(texto.left(40))
                                   : QStringLiteral("Valor inválido em %1: \"%2\".").arg(campo, texto.left(40)));
    return v;
}

// Collects what the loop in le_nfe reads: the invoice itself, plus the infNFe attributes and
// protocol fields that are checked only after the whole document has been read.
struct Leitura {
    NotaNfe nota;
    QString versao;        // infNFe versao
    QString id;            // infNFe Id ("NFe" + key)
    QString chave_protocolo, situacao, motivo;
    // Set when an infProt opens, so that the protocol's key and status are checked after the loop.
    bool tem_protocolo = false;
    // Set at the first infNFe; a second one throws.
    bool tem_infnfe = false;

    // A leaf's text, by its path below infNFe or protNFe.
    void texto(const QStringList& caminho, const QString& t)
    {
        // A path is the name stack at the moment a leaf closes. Protocol paths start with infProt,
        // e.g. infProt/cStat. Invoice paths start with the group below infNFe, e.g. ide/nNF,
        // emit/enderEmit/xMun or det/imposto/ICMS/ICMS00/CST.
        if (caminho.isEmpty())
            return;
        const QString& folha = caminho.last();
        // grupo is the leaf's parent; it is empty when the path has a single name.
        const QString grupo = caminho.size() >= 2 ? caminho.at(caminho.size() - 2) : QString();
        const QString topo = caminho.first();
        // Protocol leaves are matched by name at any depth below infProt.
        if (topo == QLatin1String("infProt")) {
            if (folha == QLatin1String("chNFe")) chave_protocolo = t.trimmed();
            else if (folha == QLatin1String("cStat")) situacao = t.trimmed();
            else if (folha == QLatin1String("xMotivo")) motivo = t.trimmed();
            else if (folha == QLatin1String("nProt")) nota.protocolo = t.trimmed();
            return;
        }
        // Only direct children of ide count, so a leaf of the same name in a deeper group of ide
        // is ignored.
        if (topo == QLatin1String("ide") && caminho.size() == 2) {
            // dhEmi always sets the date, and dEmi sets it only while no valid date is held. When
            // both appear, dhEmi wins in either order.
            if (folha == QLatin1String("mod")) nota.modelo = t.trimmed();
            else if (folha == QLatin1String("serie")) nota.serie = t.trimmed();
            else if (folha == QLatin1String("nNF")) nota.numero = t.trimmed();
            else if (folha == QLatin1String("natOp")) nota.natureza = t.trimmed();
            else if (folha == QLatin1String("dhEmi") || (folha == QLatin1String("dEmi") && !nota.emissao.isValid()))
                nota.emissao = QDateTime::fromString(t.trimmed(), Qt::ISODate);
            return;
        }
        // emit and dest leaves are matched by leaf name at any depth, so the address leaves inside
        // enderEmit or enderDest land in the same ParticipanteNfe.
        if (topo == QLatin1String("emit") || topo == QLatin1String("dest")) {
            participante(topo == QLatin1String("emit") ? nota.emitente : nota.destinatario, folha, t.trimmed());
            return;
        }
        // Item leaves go to the last item appended. le_nfe appends it when det opens, before any
        // of its leaves close; a det leaf with no item yet is dropped.
        if (topo == QLatin1String("det") && !nota.itens.isEmpty()) {
            ItemNfe& i = nota.itens.last();
            // Only prod's direct leaves (det/prod/xProd) are product fields. Tax leaves are at
            // least four deep, e.g. det/imposto/PIS/PISAliq/vPIS, and the tax is picked by the
            // third name (PIS) whatever subgroup holds the leaf.
            if (caminho.size() == 3 && grupo == QLatin1String("prod"))
                produto(i, folha, t);
            else if (caminho.size() >= 4 && caminho.at(1) == QLatin1String("imposto"))
                imposto(i, caminho.at(2), folha, t);
            return;
        }
        // Only the ICMSTot totals are kept. numero_xml gets item 0, so its message names no item.
        if (topo == QLatin1String("total") && grupo == QLatin1String("ICMSTot")) {
            if (folha == QLatin1String("vProd")) nota.valor_produtos = numero_xml(t, folha, 0);
            else if (folha == QLatin1String("vNF")) nota.valor_nota = numero_xml(t, folha, 0);
        }
    }

    // Copies a party field by leaf name through a table of member pointers; a leaf not in the
    // table is ignored. The text arrives already trimmed by the caller.
    static void participante(ParticipanteNfe& p, const QString& folha, const QString& t)
    {
        static const QHash<QString, QString ParticipanteNfe::*> campos = {
            {QStringLiteral("CNPJ"), &ParticipanteNfe::cnpj},       {QStringLiteral("CPF"), &ParticipanteNfe::cpf},
            {QStringLiteral("xNome"), &ParticipanteNfe::nome},      {QStringLiteral("xFant"), &ParticipanteNfe::fantasia},
            {QStringLiteral("IE"), &ParticipanteNfe::ie},           {QStringLiteral("xLgr"), &ParticipanteNfe::logradouro},
            {QStringLiteral("nro"), &ParticipanteNfe::numero},      {QStringLiteral("xCpl"), &ParticipanteNfe::complemento},
            {QStringLiteral("xBairro"), &ParticipanteNfe::bairro},  {QStringLiteral("cMun"), &ParticipanteNfe::codigo_municipio},
            {QStringLiteral("xMun"), &ParticipanteNfe::municipio},  {QStringLiteral("UF"), &ParticipanteNfe::uf},
            {QStringLiteral("CEP"), &ParticipanteNfe::cep},         {QStringLiteral("fone"), &ParticipanteNfe::fone},
            {QStringLiteral("email"), &ParticipanteNfe::email},
        };
        const auto it = campos.constFind(folha);
        if (it != campos.cend())
            p.*(it.value()) = t;
    }

    // The name is looked up in the text table first, then in the number table, and a leaf in
    // neither is ignored. Text leaves are stored trimmed as written. Numeric leaves go through
    // numero_xml, whose message names the item by its numero.
    static void produto(ItemNfe& i, const QString& folha, const QString& texto)
    {
        const QString t = texto.trimmed();
        static const QHash<QString, QString ItemNfe::*> textos = {
            {QStringLiteral("cProd"), &ItemNfe::codigo},      {QStringLiteral("cEAN"), &ItemNfe::gtin},
            {QStringLiteral("xProd"), &ItemNfe::descricao},   {QStringLiteral("NCM"), &ItemNfe::ncm},
            {QStringLiteral("CEST"), &ItemNfe::cest},         {QStringLiteral("CFOP"), &ItemNfe::cfop},
            {QStringLiteral("uCom"), &ItemNfe::unidade},      {QStringLiteral("cEANTrib"), &ItemNfe::gtin_tributavel},
            {QStringLiteral("uTrib"), &ItemNfe::unidade_tributavel},
        };
        static const QHash<QString, double ItemNfe::*> numeros = {
            {QStringLiteral("qCom"), &ItemNfe::quantidade},   {QStringLiteral("vUnCom"), &ItemNfe::valor_unitario},
            {QStringLiteral("qTrib"), &ItemNfe::quantidade_tributavel},
            {QStringLiteral("vProd"), &ItemNfe::valor_produto}, {QStringLiteral("vDesc"), &ItemNfe::desconto},
            {QStringLiteral("vFrete"), &ItemNfe::frete},      {QStringLiteral("vSeg"), &ItemNfe::seguro},
            {QStringLiteral("vOutro"), &ItemNfe::outras},
        };
        if (const auto it = textos.constFind(folha); it != textos.cend())
            i.*(it.value()) = t;
        else if (const auto n = numeros.constFind(folha); n != numeros.cend())
            i.*(n.value()) = numero_xml(t, folha, i.numero);
    }

    // tributo is the tax group, and leaves are matched by name whatever situation subgroup holds
    // them, e.g. ICMS00 or ICMSSN102. CST and CSOSN both fill cst_icms, and the later one read is
    // kept. Tax groups other than these four are ignored.
    static void imposto(ItemNfe& i, const QString& tributo, const QString& folha, const QString& texto)
    {
        const QString t = texto.trimmed();
        if (tributo == QLatin1String("ICMS")) {
            if (folha == QLatin1String("orig")) i.origem = t;
            else if (folha == QLatin1String("CST") || folha == QLatin1String("CSOSN")) i.cst_icms = t;
            else if (folha == QLatin1String("vICMSST")) i.valor_icms_st = numero_xml(t, folha, i.numero);
        } else if (tributo == QLatin1String("IPI")) {
            if (folha == QLatin1String("CST")) i.cst_ipi = t;
            else if (folha == QLatin1String("pIPI")) i.aliquota_ipi = numero_xml(t, folha, i.numero);
            else if (folha == QLatin1String("vIPI")) i.valor_ipi = numero_xml(t, folha, i.numero);
        } else if (tributo == QLatin1String("PIS")) {
            if (folha == QLatin1String("CST")) i.cst_pis = t;
            else if (folha == QLatin1String("vPIS")) i.valor_pis = numero_xml(t, folha, i.numero);
        } else if (tributo == QLatin1String("COFINS")) {
            if (folha == QLatin1String("CST")) i.cst_cofins = t;
            else if (folha == QLatin1String("vCOFINS")) i.valor_cofins = numero_xml(t, folha, i.numero);
        }
    }
};
} // namespace

// Accepts exactly 44 digits '0' to '9' whose last digit is the modulo-11 check digit of the first
// 43.
bool chave_nfe_valida(const QString& chave)
{
    if (chave.size() != 44)
        return false;
    for (QChar c : chave)
        if (c < u'0' || c > u'9')
            return false;
    int soma = 0, peso = 2;
    // Weights run 2, 3, ..., 9 from the rightmost of the 43 digits leftwards, then restart at 2.
    // Index 42 gets 2, index 35 gets 9 and index 34 gets 2 again.
    for (int i = 42; i >= 0; --i) {
        soma += (chave.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 give 11 and 10, and both become 0. A sum with remainder 5 gives check
    // digit 6.
    int dv = 11 - soma % 11;
    if (dv >= 10)
        dv = 0;
    return chave.at(43).unicode() - u'0' == dv;
}

// Reads the bytes in one pass with a streaming reader. It keeps a stack of element names below
// infNFe or infProt and hands each leaf's text to Leitura::texto when the leaf closes. It then
// checks model, layout, key, protocol, supplier and items in that order, throwing ErroArquivo at
// the first that fails.
NotaNfe le_nfe(const QByteArray& xml)
{
    // The size is checked before any parsing. The MB figures use integer division, so 15,000,000
    // bytes shows as 14.
    if (xml.size() > tamanho_maximo_nfe)
        throw ErroArquivo(QStringLiteral("O arquivo tem %1 MB; uma NF-e tem no máximo %2 MB. Não foi lido.")
                              .arg(xml.size() / (1024 * 1024))
                              .arg(tamanho_maximo_nfe / (1024 * 1024)));
    // Entities are never expanded: a document type declaration, where any
    // entity would have to be declared, refuses the file at once (below);
    // only the five predefined ones (&amp; ...) are read as characters.
    QXmlStreamReader x(xml);
    Leitura l;
    QStringList pilha;  // local names below infNFe / infProt
    int dentro = 0;     // depth of the elements read (root = 1)
    int raiz_nota = -1; // depth at which infNFe or infProt opened
    QString texto;
    bool raiz_vista = false;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
            throw ErroArquivo(QStringLiteral("O arquivo traz uma declaração de tipo de documento (DOCTYPE/ENTITY), "
                                             "que uma NF-e não tem. Por segurança ele não foi lido."));
        case QXmlStreamReader::EntityReference:
            throw ErroArquivo(QStringLiteral("O arquivo usa entidades XML que uma NF-e não tem. Por segurança ele "
                                             "não foi lido."));
        case QXmlStreamReader::StartElement: {
            // dentro counts every open element, including ones later skipped, so it matches the
            // depth stored in raiz_nota.
            ++dentro;
            const QString nome = x.name().toString();
            const QString ns = x.namespaceUri().toString();
            // Only the first element, the root, is checked for its name and namespace.
            if (!raiz_vista) {
                raiz_vista = true;
                // nfeProc wraps the signed NFe together with its protocol; a bare NFe has none.
                if (nome != QLatin1String("nfeProc") && nome != QLatin1String("NFe")) {
                    const QString outro = outro_documento(nome);
                    throw ErroArquivo(outro.isEmpty()
                                          ? QStringLiteral("O arquivo não é uma NF-e (o XML começa por <%1>).").arg(nome)
                                          : QStringLiteral("O arquivo é %1, não uma NF-e.").arg(outro));
                }
                if (ns != nacional)
                    throw ErroArquivo(QStringLiteral("O arquivo não está no padrão nacional da NF-e (espaço de nomes "
                                                     "\"%1\" em vez de \"%2\").")
                                          .arg(ns, nacional));
            }
            if (ns == assinatura && nome == QLatin1String("Signature")) {
                l.nota.assinada = true;
                // skipCurrentElement consumes up to the matching end tag, so the loop never sees
                // that EndElement; dentro is lowered here to stay balanced.
                x.skipCurrentElement();
                --dentro;
                break;
            }
            if (ns != nacional) {
                x.skipCurrentElement();  // an extension of another namespace: nothing of ours
                --dentro;
                break;
            }
            // Opening infNFe or infProt starts a region whose leaves are collected, but only when
            // no region is already open.
            if (raiz_nota < 0 && (nome == QLatin1String("infNFe") || nome == QLatin1String("infProt"))) {
                raiz_nota = dentro;
                if (nome == QLatin1String("infNFe")) {
                    if (l.tem_infnfe)
                        throw ErroArquivo(QStringLiteral("O arquivo traz mais de uma nota; importe uma NF-e por arquivo."));
                    l.tem_infnfe = true;
                    // versao and Id are kept as written; both are checked after the loop.
                    l.versao = x.attributes().value(QLatin1String("versao")).toString();
                    l.id = x.attributes().value(QLatin1String("Id")).toString();
                } else {
                    l.tem_protocolo = true;
                }
                // Paths of the protocol start with its own name; those of
                // the invoice with the group below infNFe (ide, emit, det...).
                pilha.clear();
                if (nome == QLatin1String("infProt"))
                    pilha << nome;
                texto.clear();
                break;
            }
            // Inside a region each element's name is pushed, so the stack holds the path of the
            // element currently open.
            if (raiz_nota > 0) {
                pilha << nome;
                // A det directly below infNFe starts a new item before any of its leaves close,
                // which is what Leitura::texto relies on.
                if (pilha.size() == 1 && nome == QLatin1String("det")) {
                    ItemNfe item;
                    // toInt gives 0 for a missing or non-numeric nItem, and the position is used
                    // instead, e.g. 3 for a det read after two items.
                    item.numero = x.attributes().value(QLatin1String("nItem")).toInt();
                    if (item.numero <= 0)
                        item.numero = int(l.nota.itens.size()) + 1;
                    l.nota.itens << item;
                }
            }
            // Text is reset on every start and end tag, so the text handed over at an end tag is
            // only what lies between that element's own tags.
            texto.clear();
            break;
        }
        case QXmlStreamReader::Characters:
            // Characters outside a region are dropped.
            if (raiz_nota > 0)
                texto += x.text();
            break;
        case QXmlStreamReader::EndElement:
            if (raiz_nota > 0) {
                // The end tag of infNFe or infProt itself closes the region; its own text is not
                // handed over.
                if (dentro == raiz_nota) {
                    raiz_nota = -1;
                    pilha.clear();
                } else {
                    // An empty leaf such as <xCpl/> never reaches Leitura::texto, so its field
                    // keeps its default. The trailing whitespace of a group is passed too, but
                    // group names such as prod or enderEmit match no field.
                    if (!texto.isEmpty())
                        l.texto(pilha, texto);
                    if (!pilha.isEmpty())
                        pilha.removeLast();
                }
            }
            texto.clear();
            --dentro;
            break;
        default: break;
        }
    }
    // An error before the root was seen means the bytes are not XML at all. After the root, the
    // error is reported with the reader's line number as an incomplete or malformed invoice.
    if (x.hasError()) {
        if (!raiz_vista)
            throw ErroArquivo(QStringLiteral("O arquivo não é um XML (%1).").arg(x.errorString()));
        throw ErroArquivo(QStringLiteral("O XML da nota está incompleto ou malformado (linha %1: %2).")
                              .arg(x.lineNumber())
                              .arg(x.errorString()));
    }
    // A document with an accepted root but no infNFe, such as an nfeProc holding only a protocol,
    // stops here.
    if (!l.tem_infnfe)
        throw ErroArquivo(QStringLiteral("O arquivo não traz os dados da nota (grupo infNFe)."));
    NotaNfe& n = l.nota;
    // Model 65 is tested before the general model test so that an NFC-e gets its own message.
    if (n.modelo == QLatin1String("65"))
        throw ErroArquivo(QStringLiteral("O arquivo é uma NFC-e (modelo 65, nota de venda ao consumidor), não uma "
                                         "NF-e de fornecedor."));
    if (n.modelo != QLatin1String("55"))
        throw ErroArquivo(QStringLiteral("O arquivo não é uma NF-e (modelo \"%1\"; a NF-e é o modelo 55).").arg(n.modelo));
    // Only the exact attribute text "4.00" is accepted.
    if (l.versao != QLatin1String("4.00"))
        throw ErroArquivo(QStringLiteral("A nota está no leiaute %1; só o leiaute 4.00 é lido.")
                              .arg(l.versao.isEmpty() ? QStringLiteral("sem versão") : l.versao));
    // The Id is "NFe" followed by the 44-digit key. Without that prefix, the whole Id is checked
    // as the key.
    n.chave = l.id.startsWith(QLatin1String("NFe")) ? l.id.mid(3) : l.id;
    if (!chave_nfe_valida(n.chave))
        throw ErroArquivo(QStringLiteral("A chave de acesso da nota (%1) não é válida.").arg(n.chave));
    // A bare NFe has no protocol and skips these checks. An infProt without chNFe passes the key
    // comparison.
    if (l.tem_protocolo) {
        if (!l.chave_protocolo.isEmpty() && l.chave_protocolo != n.chave)
            throw ErroArquivo(QStringLiteral("O protocolo de autorização é de outra nota (chave %1).").arg(l.chave_protocolo));
        // 100: authorised; 150: authorised after its time.
        if (l.situacao != QLatin1String("100") && l.situacao != QLatin1String("150"))
            throw ErroArquivo(QStringLiteral("A NF-e não está autorizada (situação %1: %2).").arg(l.situacao, l.motivo));
    }
    // documento() falls back to the CPF when the CNPJ is empty, so either one is enough.
    if (n.emitente.documento().isEmpty())
        throw ErroArquivo(QStringLiteral("A nota não traz o CNPJ ou CPF do emitente."));
    if (n.itens.isEmpty())
        throw ErroArquivo(QStringLiteral("A nota não tem itens."));
    return n;
}

// Refuses a file over the cap before reading it. It then reads at most one byte past the cap, so
// le_nfe's own check refuses a device that kept growing: with the 10 MB cap, at most 10,485,761
// bytes are read.
NotaNfe le_arquivo_nfe(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo %1 (%2).").arg(arquivo, f.errorString()));
    if (f.size() > tamanho_maximo_nfe)
        throw ErroArquivo(QStringLiteral("O arquivo %1 tem %2 MB; uma NF-e tem no máximo %3 MB. Não foi lido.")
                              .arg(QFileInfo(arquivo).fileName())
                              .arg(f.size() / (1024 * 1024))
                              .arg(tamanho_maximo_nfe / (1024 * 1024)));
    // A device that grows while read (a pipe) is cut at the cap.
    const QByteArray dados = f.read(tamanho_maximo_nfe + 1);
    return le_nfe(dados);
}
