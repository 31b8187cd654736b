#include "labels/etiquetas.h"

#include "comum/erros.h"
#include "comum/interacao.h"
#include "data/banco.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "labels/escritores_etiqueta.h"
#include "labels/impressao_raw.h"
#include "services/pacote_xml.h"
#include "comum/funcoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString arquivo_config_etiquetadora()
{
    return QDir::current().filePath(QStringLiteral("configetq.xml"));
}

QString arquivo_fluxo_etiqueta()
{
    return QDir::current().filePath(QStringLiteral("etq.txt"));
}

ConfigEtiquetadora le_config_etiquetadora(const QString& arquivo)
{
    ConfigEtiquetadora c;
    ArquivoConfigEtiqueta a;
    if (!le_arquivo_config_etiqueta(arquivo, a))
        return c;
    c.impressora = a.porta;
    c.modelo_impressora = a.modelo_impressora;
    bool ok = false;
    const int n = a.modelo_etiqueta.toInt(&ok);
    c.modelo_etiqueta = ok ? n : 0;
    return c;
}

void grava_config_etiquetadora(const ConfigEtiquetadora& config, const QString& arquivo)
{
    const ArquivoConfigEtiqueta a{config.impressora, config.modelo_impressora,
                                  QString::number(config.modelo_etiqueta)};
    if (!grava_arquivo_config_etiqueta(arquivo, a))
        throw ErroArquivo(QStringLiteral("Não foi possível gravar as configurações da etiquetadora em %1.")
                              .arg(arquivo));
}

QList<LayoutEtiqueta> layouts_etiqueta(Banco& banco)
{
    QList<LayoutEtiqueta> lista;
    for (const QVariantMap& l : banco.consulta(QStringLiteral("select * from etiquetas order by codigo")))
        lista << LayoutEtiqueta(l);
    return lista;
}

LayoutEtiqueta layout_na_posicao(Banco& banco, int posicao)
{
    const QList<LayoutEtiqueta> lista = layouts_etiqueta(banco);
    if (lista.isEmpty())
        throw ErroCadastros(QStringLiteral("Nenhum modelo de etiqueta cadastrado."));
    if (posicao < 1 || posicao > lista.size())
        return lista.first();
    return lista.at(posicao - 1);
}

QString texto_layout(const LayoutEtiqueta& layout)
{
    return zeros_esquerda(layout.numero(QStringLiteral("codigo"), 0), 2) + QLatin1Char(' ') +
           layout.texto(QStringLiteral("descricao"));
}

QList<ElementoEtiqueta> elementos_layout(Banco& banco, int codigo)
{
    // The catalogue's columns come under names of their own, so the
    // element's `dado_fonte` and `codigo` are never shadowed by `etiq2`'s.
    QList<ElementoEtiqueta> lista;
    const QList<QVariantMap> linhas = banco.consulta(
        QStringLiteral("select etiq1.*, etiq2.dado as dado, etiq2.DataType as datatype from etiq1 "
                       "left join etiq2 on etiq2.codigo=etiq1.dado_campo where etiq1.numero=?"),
        {codigo});
    for (const QVariantMap& l : linhas)
        lista << ElementoEtiqueta(l);
    return lista;
}

FonteValores fonte_registros(const LeitorRegistro* produto, const LeitorRegistro* cliente,
                             const QVariantMap& sistema)
{
    QVariantMap empresa;
    for (auto it = sistema.begin(); it != sistema.end(); ++it)
        empresa.insert(it.key().toLower(), it.value());
    return [produto, cliente, empresa](int fonte, const QString& campo) -> QVariant {
        try {
            if (fonte == 1 && produto)
                return produto->valor(campo);
            if (fonte == 2 && cliente)
                return cliente->valor(campo);
        } catch (const ErroCadastros&) {
            return QVariant(); // a field the table lacks prints nothing
        }
        if (fonte == 3)
            return empresa.value(campo.toLower());
        return QVariant();
    };
}

QVariantMap linha_sistema(Banco& banco)
{
    const QList<QVariantMap> l = banco.consulta(QStringLiteral("select * from sistema"));
    return l.isEmpty() ? QVariantMap() : l.first();
}

int quantidade_etiquetas(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < 0)
        throw ErroCadastros(QStringLiteral("Informe a quantidade de etiquetas em números inteiros."));
    return n;
}

void grava_fluxo_etiqueta(const QByteArray& fluxo, const QString& arquivo)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(fluxo) != fluxo.size() || !f.commit())
        throw ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo da etiqueta %1. Nada foi impresso.")
                              .arg(arquivo));
}

QByteArray fluxo_etiqueta(Banco& banco, const LayoutEtiqueta& layout, const FonteValores& fonte, int copias)
{
    return escreve_etiqueta(layout, elementos_layout(banco, layout.numero(QStringLiteral("codigo"), 0)), fonte,
                            copias);
}

namespace {

// The client's current row when the clients' list has one.
const LeitorRegistro* cliente_atual()
{
    Cursor& cli = dm().tabela(QStringLiteral("tblcli"));
    return cli.aberto() && !cli.vazio() ? &cli : nullptr;
}

} // namespace

bool imprime_etiqueta(int copias)
{
    const QString arquivo = arquivo_fluxo_etiqueta();
    try {
        QFile::remove(arquivo);
        Banco& banco = dm().dbdados();
        const ConfigEtiquetadora config = le_config_etiquetadora();
        const LayoutEtiqueta layout = layout_na_posicao(banco, config.modelo_etiqueta);
        Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
        const LeitorRegistro* produto = prod.aberto() && !prod.vazio() ? &prod : nullptr;
        const FonteValores fonte = fonte_registros(produto, cliente_atual(), linha_sistema(banco));
        grava_fluxo_etiqueta(fluxo_etiqueta(banco, layout, fonte, copias), arquivo);
    } catch (const ErroCadastros& e) {
        alerta(e.mensagem());
        return false;
    }
    if (!QFileInfo::exists(arquivo))
        return false;
    return imprime_raw(arquivo);
}

bool imprime_raw(const QString& arquivo)
{
    const QString erro = envia_raw(le_config_etiquetadora().impressora, arquivo);
    if (!erro.isEmpty()) {
        alerta(erro);
        return false;
    }
    return true;
}
