#pragma once
// The label and scale commands of cadastros-admin: "etiqueta" writes the
// stream the label window would write for a product and layout (to a file,
// standard output or a print queue); "balanca" runs the scale export of the
// flagged products as the scale window does.
#include <QString>

class QCommandLineParser;

// Sets the command's options and its function when `comando` is one of these
// two; false otherwise.
bool comando_etiquetas(const QString& comando, QCommandLineParser& p, int (*&executa)(QCommandLineParser&));
