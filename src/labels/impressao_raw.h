#pragma once
// Raw print jobs: a file sent unchanged to a print queue, the way label
// printers take their command streams.
#include <QString>
#include <QStringList>

// The job name every raw job carries.
QString nome_trabalho_raw();

// Sends the file's bytes as one raw job to the queue. Empty on success,
// otherwise the Portuguese message ("Impressora não encontrada" when the
// queue does not exist).
QString envia_raw(const QString& impressora, const QString& arquivo);

// The print queues this computer knows (the printer picker lists them).
QStringList impressoras_disponiveis();
