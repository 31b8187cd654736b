// cadastros-pdf: writes a report as a PDF file instead of paper, with no
// display needed. The company heading comes from the database of the working
// folder, as the program would open it.
//
//   cadastros-pdf --help | --lista
//   cadastros-pdf RELATORIO --saida ARQUIVO.pdf [--pasta PASTA] [--opcao nome=valor]...
//   cadastros-pdf RELATORIO --saida ARQUIVO.pdf --sem-banco [--opcao fantasia=...]
#include "registrados.h"

#include "reports/registro.h"
#include "reports/renderizador.h"
#include "comum/erros.h"

#ifdef CADASTROS_COM_DADOS
#include "data/udm.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace
{
QTextStream& saida_erro()
{
    static QTextStream s(stderr);
    return s;
}

const char* const texto_uso =
    "Uso: cadastros-pdf RELATORIO --saida ARQUIVO.pdf [--pasta PASTA] [--sem-banco] [--opcao nome=valor]...\n"
    "     cadastros-pdf --lista     os relatórios e as opções de cada um\n"
    "     cadastros-pdf --help      esta ajuda\n";

int uso()
{
    saida_erro() << texto_uso;
    return 1;
}

// Every report, its description and the options it reads.
void lista_relatorios(QTextStream& out)
{
    for (const RelatorioRegistrado& r : relatorios_registrados()) {
        out << r.nome << "\t" << r.descricao << (r.usa_banco ? "" : " (não precisa do banco)") << "\n";
        for (const QString& o : r.opcoes)
            out << "    --opcao " << o << "\n";
    }
}

// Company fields given as options when no database is used.
DadosEmpresa empresa_das_opcoes(const QMap<QString, QString>& o)
{
    DadosEmpresa e;
    e.fantasia = o.value(QStringLiteral("fantasia"));
    e.razao = o.value(QStringLiteral("razao"));
    e.endereco = o.value(QStringLiteral("endereco"));
    e.bairro = o.value(QStringLiteral("bairro"));
    e.cidade = o.value(QStringLiteral("cidade"));
    e.uf = o.value(QStringLiteral("uf"));
    e.cep = o.value(QStringLiteral("cep"));
    e.telefone = o.value(QStringLiteral("telefone"));
    e.email = o.value(QStringLiteral("email"));
    e.pagina = o.value(QStringLiteral("pagina"));
    return e;
}
} // namespace

int main(int argc, char** argv)
{
    // No display is needed: paint offscreen unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registra_relatorios_do_programa();

    const QStringList args = app.arguments().mid(1);
    QString nome, saida, pasta = QDir::currentPath();
    bool sem_banco = false, lista = false;
    QMap<QString, QString> opcoes;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream out(stdout);
            out << "Grava um relatório do programa num arquivo PDF, sem tela. A pasta de trabalho (--pasta, "
                   "padrão: a atual)\ndá o banco de dados, como o programa o abriria.\n\n"
                << texto_uso
                << "\n  --saida ARQUIVO.pdf   arquivo a gravar\n"
                   "  --pasta PASTA         pasta de trabalho (local.db)\n"
                   "  --sem-banco           sem banco; os dados da empresa vêm das opções (fantasia, razao, "
                   "endereco, ...)\n"
                   "  --opcao nome=valor    opção do relatório (veja abaixo)\n\nRelatórios:\n";
            lista_relatorios(out);
            return 0;
        } else if (a == QLatin1String("--lista")) {
            lista = true;
        } else if (a == QLatin1String("--sem-banco")) {
            sem_banco = true;
        } else if (a == QLatin1String("--saida") && i + 1 < args.size()) {
            saida = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--pasta") && i + 1 < args.size()) {
            pasta = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--opcao") && i + 1 < args.size()) {
            const QString o = args[++i];
            const int igual = int(o.indexOf(QLatin1Char('=')));
            if (igual <= 0)
                return uso();
            opcoes.insert(o.left(igual), o.mid(igual + 1));
        } else if (!a.startsWith(QLatin1String("--")) && nome.isEmpty()) {
            nome = a;
        } else {
            return uso();
        }
    }

    QTextStream out(stdout);
    if (lista) {
        lista_relatorios(out);
        return 0;
    }
    if (nome.isEmpty() || saida.isEmpty())
        return uso();
    const RelatorioRegistrado* relatorio = acha_relatorio(nome);
    if (!relatorio) {
        saida_erro() << "cadastros-pdf: relatório desconhecido: " << nome << " (veja --lista)\n";
        return 1;
    }
    if (!QFileInfo(pasta).isDir() || !QDir::setCurrent(pasta)) {
        saida_erro() << "cadastros-pdf: a pasta " << pasta << " não existe\n";
        return 2;
    }

    try {
        ParametrosRelatorio p;
        p.pasta = pasta;
        p.valores = opcoes;
#ifdef CADASTROS_COM_DADOS
        std::unique_ptr<Tdm> modulo;
        if (!sem_banco) {
            modulo = std::make_unique<Tdm>();
            instala_dm(modulo.get());
            p.empresa = le_dados_empresa(dm().dbdados());
            p.banco_aberto = true;
        }
#endif
        if (!p.banco_aberto) {
            if (relatorio->usa_banco) {
                saida_erro() << "cadastros-pdf: o relatório " << nome << " precisa do banco de dados\n";
                return 2;
            }
            p.empresa = empresa_das_opcoes(opcoes);
        }
        if (relatorio->gera_sob_demanda)
            grava_pdf(relatorio->gera_sob_demanda(p), saida);
        else
            grava_pdf(relatorio->gera(p), saida);
#ifdef CADASTROS_COM_DADOS
        instala_dm(nullptr);
#endif
    } catch (const ErroCadastros& e) {
        saida_erro() << "cadastros-pdf: " << e.mensagem() << "\n";
        return 2;
    }
    out << saida << "\n";
    return 0;
}
