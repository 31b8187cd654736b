#include "fixturas_xlsx.h"

const QByteArray workbook_duas_folhas =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Capa" sheetId="1" r:id="rId1"/><sheet name="Clientes" sheetId="2" r:id="rId2"/></sheets></workbook>)";
const QByteArray rels_duas_folhas =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/capa.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/outra.xml"/>
</Relationships>)";
const QByteArray estilos =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/><numFmt numFmtId="165" formatCode="&quot;R$ &quot;#,##0.00"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
const QByteArray textos =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>Nome</t></si><si><r><t>José </t></r><r><rPr><b/></rPr><t xml:space="preserve">D'Ávila</t></r><rPh><t>ignorado</t></rPh></si><si><t>00123</t></si></sst>)";
// Row 1 titles with a gap (B1 empty), row 2 mixed cells, row 3 missing, row 4
// a formula and a merged range.
const QByteArray folha_clientes =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>Preço</t></is></c><c r="D1" t="str"><v>Nascimento</v></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2" t="s"><v>2</v></c><c r="C2" s="2"><v>1234.5</v></c><c r="D2" s="1"><v>45366</v></c><c r="E2" s="3"><v>36526</v></c><c r="F2" t="b"><v>1</v></c></row>
<row r="4"><c r="A4"><f>SUM(C2:C3)</f><v>1234.5</v></c><c r="B4" t="str"><f>A2&amp;"x"</f><v>José D'Ávilax</v></c><c r="C4"/></row>
</sheetData><mergeCells count="1"><mergeCell ref="B4:C4"/></mergeCells></worksheet>)";
const QByteArray folha_capa =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>capa</t></is></c></row></sheetData></worksheet>)";
