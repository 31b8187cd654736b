#pragma once
// Where a report goes: the on-screen preview or straight to the printer.
#include "reports/pagina.h"
#include "reports/paginador.h"

enum class ModoRelatorio {
    PelaConfiguracao, // preview when the local settings ask for it, else print
    SemprePreview,    // reports that are always previewed (history, posters, cards)
};

// The local setting (`preview_relatorios`, re-reading `path`) lives with the
// other table helpers of the data layer.
#include "data/acha.h"

// The decision itself, for a given setting.
inline bool vai_para_preview(ModoRelatorio modo, bool preview_configurado)
{
    return modo == ModoRelatorio::SemprePreview || preview_configurado;
}

// Shows the preview or prints on the default printer, as the mode and the
// setting decide (cad_relatorios_ui). A printing failure is shown to the
// person; nothing is thrown.
void mostra_relatorio(const Documento& doc, ModoRelatorio modo = ModoRelatorio::PelaConfiguracao);
// The same for a report laid out on demand (long lists): the preview shows
// the first page at once; printing lays the pages out as it prints them.
void mostra_relatorio(const RelatorioSobDemanda& relatorio, ModoRelatorio modo = ModoRelatorio::PelaConfiguracao);
