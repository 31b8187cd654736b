#include "etiquetas_admin.h"

#include "comum/erros.h"
#include "data/cursor.h"
#include "data/udm.h"
#include "labels/balancas.h"
#include "labels/etiquetas.h"
#include "labels/impressao_raw.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {

int inteiro(QCommandLineParser& p, const char* nome, int padrao)
{
    if (!p.isSet(nome))
        return padrao;
    bool ok = false;
    const int n = p.value(nome).toInt(&ok);
    if (!ok)
        throw ErroCadastros(QStringLiteral("--%1 precisa de um número inteiro.").arg(QLatin1String(nome)));
    return n;
}

// The working folder's data module, as the program opens it.
std::unique_ptr<Tdm> abre_pasta(QCommandLineParser& p)
{
    if (!p.isSet("pasta"))
        throw ErroCadastros(QStringLiteral("Informe a pasta de trabalho com --pasta."));
    const QString pasta = QFileInfo(p.value("pasta")).absoluteFilePath();
    if (!QDir::setCurrent(pasta))
        throw ErroCadastros(QStringLiteral("Pasta de trabalho não encontrada: %1").arg(pasta));
    auto modulo = std::make_unique<Tdm>();
    instala_dm(modulo.get());
    return modulo;
}

int cmd_etiqueta(QCommandLineParser& p)
{
    if (p.isSet("saida") == p.isSet("impressora"))
        throw ErroCadastros(QStringLiteral("Informe --saida ARQUIVO (\"-\" para a saída padrão) ou --impressora FILA."));
    const QString saida = p.isSet("saida") ? QFileInfo(p.value("saida")).absoluteFilePath() : QString();
    const bool padrao = p.value("saida") == QLatin1String("-");
    auto modulo = abre_pasta(p);
    const int produto = inteiro(p, "produto", -1);
    const int copias = inteiro(p, "copias", 1);
    if (produto < 0 || copias < 0)
        throw ErroCadastros(QStringLiteral("Informe o produto com --produto CODIGO e cópias não negativas."));
    Banco& banco = dm().dbdados();
    const int posicao = inteiro(p, "modelo", le_config_etiquetadora().modelo_etiqueta);
    // A layout asked for by number must exist: printing another one instead
    // would waste a roll of labels and look like success.
    if (p.isSet("modelo")) {
        const int quantos = int(layouts_etiqueta(banco).size());
        if (posicao < 1 || posicao > quantos)
            throw ErroCadastros(quantos == 0 ? QStringLiteral("Nenhum modelo de etiqueta cadastrado.")
                                             : QStringLiteral("Modelo de etiqueta %1 não existe: use de 1 a %2.")
                                                   .arg(posicao)
                                                   .arg(quantos));
    }
    const LayoutEtiqueta layout = layout_na_posicao(banco, posicao);
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    if (!prod.localiza(QStringLiteral("codigo"), produto))
        throw ErroCadastros(QStringLiteral("Produto %1 não encontrado.").arg(produto));
    const QByteArray fluxo =
        fluxo_etiqueta(banco, layout, fonte_registros(&prod, nullptr, linha_sistema(banco)), copias);
    if (padrao) {
        std::fwrite(fluxo.constData(), 1, size_t(fluxo.size()), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (!saida.isEmpty()) {
        grava_fluxo_etiqueta(fluxo, saida);
        return 0;
    }
    grava_fluxo_etiqueta(fluxo);
    const QString erro = envia_raw(p.value("impressora"), arquivo_fluxo_etiqueta());
    if (!erro.isEmpty())
        throw ErroCadastros(erro);
    return 0;
}

int cmd_balanca(QCommandLineParser& p)
{
    if (!p.isSet("destino") || !p.isSet("modelo"))
        throw ErroCadastros(QStringLiteral("Informe --modelo N (0 a 8) e --destino PASTA."));
    const QString destino = QFileInfo(p.value("destino")).absoluteFilePath();
    const int modelo = inteiro(p, "modelo", -1);
    if (modelo < 0 || modelo >= modelos_balanca().size())
        throw ErroCadastros(QStringLiteral("Modelo de balança inválido: use 0 a 8 (%1).")
                                .arg(modelos_balanca().join(QStringLiteral(", "))));
    if (!QFileInfo(destino).isDir())
        throw ErroCadastros(QStringLiteral("Pasta de destino não encontrada: %1").arg(destino));
    auto modulo = abre_pasta(p);
    Cursor& prod = dm().tabela(QStringLiteral("tblprod"));
    prod.abre();
    const ResultadoBalanca r = exporta_balanca(prod, dm().dbdados(), modelo, destino);
    std::fprintf(stdout, "%s\n", mensagem_exportacao_balanca(r, modelo, destino).toUtf8().constData());
    return 0;
}

} // namespace

bool comando_etiquetas(const QString& comando, QCommandLineParser& p, int (*&executa)(QCommandLineParser&))
{
    if (comando == QLatin1String("etiqueta")) {
        p.setApplicationDescription(QStringLiteral(
            "Grava a etiqueta de um produto como a janela de etiquetas grava (\"etq.txt\"), num arquivo, na "
            "saída padrão (--saida -) ou numa fila de impressão (--impressora)."));
        p.addOption({"pasta", QStringLiteral("Pasta de trabalho."), "PASTA"});
        p.addOption({"produto", QStringLiteral("Código do produto."), "CODIGO"});
        p.addOption({"modelo", QStringLiteral("Modelo de etiqueta: posição na lista da janela (1, 2 ...)."), "N"});
        p.addOption({"copias", QStringLiteral("Quantidade de etiquetas (padrão 1)."), "C"});
        p.addOption({"saida", QStringLiteral("Arquivo de saída, ou \"-\" para a saída padrão."), "ARQUIVO"});
        p.addOption({"impressora", QStringLiteral("Fila de impressão (trabalho raw)."), "FILA"});
        executa = cmd_etiqueta;
        return true;
    }
    if (comando == QLatin1String("balanca")) {
        p.setApplicationDescription(QStringLiteral(
            "Exporta os produtos marcados para balança como a janela \"Marca de Balança\": dá código de balança "
            "aos que não têm e grava os arquivos de carga do modelo na pasta de destino."));
        p.addOption({"pasta", QStringLiteral("Pasta de trabalho."), "PASTA"});
        p.addOption({"modelo", QStringLiteral("Modelo: 0 Filizola, 1 Toledo, 2 Urano, 3 Urano S, 4 Toledo MGV5, "
                                              "5 Toledo MGV6, 6 Urano URF32, 7 Ramuza, 8 ToledoMGV5 Ver1."),
                     "N"});
        p.addOption({"destino", QStringLiteral("Pasta onde os arquivos de carga são gravados."), "PASTA"});
        executa = cmd_balanca;
        return true;
    }
    return false;
}
