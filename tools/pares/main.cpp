// cadastros-pares: the outside systems the program talks to, for tests and
// for trying remote mode and the lookups by hand. Every peer listens on
// 127.0.0.1 only and prints "porta N" once it listens.
//
//   cadastros-pares arquivos --porta 12003 --pasta DIR [--porta-retorno 80]
//   cadastros-pares consulta --porta 19007 [--palavra CHAVE] [--registro ARQ]
//   cadastros-pares sefaz    --porta 0
//   cadastros-pares rfb      --porta 0 [--captcha 4X7KQ]
//   cadastros-pares hostil   --porta 0 --modo enxurrada|grande|gotejo [--intervalo MS]
//   cadastros-pares publicos --porta 0 [--registro ARQ]   public CEP/CNPJ/product providers
//   cadastros-pares tabelas  --porta 0 --pasta DIR   (tax tables; /lento, /falha, /errado, /mudo)
//   cadastros-pares camera   --porta 0 [--modo jpeg|lixo|mudo]
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int par_arquivos(const QStringList& args);
int par_consulta(const QStringList& args);
int par_sefaz(const QStringList& args);
int par_rfb(const QStringList& args);
int par_hostil(const QStringList& args);
int par_publicos(const QStringList& args);
int par_tabelas(const QStringList& args);
int par_camera(const QStringList& args);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString tipo = args.value(1);
    if (tipo == QLatin1String("arquivos"))
        return par_arquivos(args);
    if (tipo == QLatin1String("consulta"))
        return par_consulta(args);
    if (tipo == QLatin1String("sefaz"))
        return par_sefaz(args);
    if (tipo == QLatin1String("rfb"))
        return par_rfb(args);
    if (tipo == QLatin1String("hostil"))
        return par_hostil(args);
    if (tipo == QLatin1String("publicos"))
        return par_publicos(args);
    if (tipo == QLatin1String("tabelas"))
        return par_tabelas(args);
    if (tipo == QLatin1String("camera"))
        return par_camera(args);
    std::fprintf(stderr, "uso: cadastros-pares arquivos|consulta|sefaz|rfb|hostil|publicos|tabelas|camera --porta N [opções]\n");
    return 2;
}
