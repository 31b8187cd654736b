#include "services/pacote_xml.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool le_pacote(const QString& arquivo, Pacote& pacote)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Pacote lido;
    bool e_pacote = false;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView nome = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (nome == QLatin1String("DATAPACKET")) {
            e_pacote = true;
        } else if (nome == QLatin1String("FIELD")) {
            lido.campos << CampoPacote{a.value(QLatin1String("attrname")).toString(),
                                       a.value(QLatin1String("fieldtype")).toString(),
                                       a.value(QLatin1String("WIDTH")).toInt()};
        } else if (nome == QLatin1String("ROW")) {
            QHash<QString, QString> linha;
            for (const QXmlStreamAttribute& at : a)
                if (at.name() != QLatin1String("RowState"))
                    linha.insert(at.name().toString(), at.value().toString());
            lido.linhas << linha;
        }
    }
    if (xml.hasError() || !e_pacote)
        return false;
    pacote = lido;
    return true;
}

bool grava_pacote(const QString& arquivo, const Pacote& pacote)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&f);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const CampoPacote& c : pacote.campos) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), c.nome);
        xml.writeAttribute(QStringLiteral("fieldtype"), c.tipo);
        if (c.largura > 0)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(c.largura));
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto& linha : pacote.linhas) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (const CampoPacote& c : pacote.campos)
            if (linha.contains(c.nome))
                xml.writeAttribute(c.nome, linha.value(c.nome));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && f.commit();
}

bool le_arquivo_config_etiqueta(const QString& arquivo, ArquivoConfigEtiqueta& config)
{
    config = {};
    Pacote p;
    if (!QFile::exists(arquivo) || !le_pacote(arquivo, p) || p.linhas.isEmpty())
        return false;
    const auto& l = p.linhas.first();
    config.porta = l.value(QStringLiteral("etq_impressora_porta"));
    config.modelo_impressora = l.value(QStringLiteral("etq_impressora_modelo"));
    config.modelo_etiqueta = l.value(QStringLiteral("etq_etiqueta_modelo"));
    return true;
}

bool grava_arquivo_config_etiqueta(const QString& arquivo, const ArquivoConfigEtiqueta& config)
{
    Pacote p;
    p.campos << CampoPacote{QStringLiteral("etq_impressora_porta"), QStringLiteral("string"), 100}
             << CampoPacote{QStringLiteral("etq_impressora_modelo"), QStringLiteral("i4"), 0}
             << CampoPacote{QStringLiteral("etq_etiqueta_modelo"), QStringLiteral("i4"), 0};
    QHash<QString, QString> linha;
    linha.insert(QStringLiteral("etq_impressora_porta"), config.porta.left(100));
    if (!config.modelo_impressora.isEmpty())
        linha.insert(QStringLiteral("etq_impressora_modelo"), config.modelo_impressora);
    linha.insert(QStringLiteral("etq_etiqueta_modelo"), config.modelo_etiqueta);
    p.linhas << linha;
    return grava_pacote(arquivo, p);
}
