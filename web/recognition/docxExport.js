// Word export: one paragraph per line of text, 12 pt, first line indented by two
// characters, 1.3 line spacing, normal margins on A4. Answers the .docx file as Base64.
// Pure: runs under Node as well as in the page. The writer is large and wanted only when a
// user exports, so it is fetched then, not with the page.

// Type sizes in points.
export const FONT_SIZES = Object.freeze({
  s3: 16,
  s3b: 15,
  s4: 14,
  s4b: 12,
  s5: 10.5,
  s5b: 9,
  s6: 7.5,
  s6b: 6.5,
});

const MM_PER_POINT = 0.3527777778;

// Millimetres to twips, rounded down. A run of 0s or 9s far behind the point is
// floating-point noise (19.05 mm is 1080.0000000000002), so it is cleared first.
export function mmToTwip(mm) {
  const twips = (mm / 25.4) * 72 * 20;
  return Math.floor(Number(twips.toFixed(6)));
}

function margins(topBottom, leftRight) {
  const tb = mmToTwip(topBottom);
  const lr = mmToTwip(leftRight);
  return Object.freeze({ top: tb, bottom: tb, left: lr, right: lr });
}

export const PAGE_MARGINS = Object.freeze({
  narrow: margins(12.7, 12.7),
  fit: margins(25.4, 19.05),
  normal: margins(25.4, 31.75),
  wide: margins(25.4, 50.8),
});

const LAYOUT = { size: FONT_SIZES.s4b, lineSpacing: 1.3, margins: PAGE_MARGINS.normal };

// Characters XML 1.0 does not allow (C0 controls other than tab, line feed and carriage
// return, lone surrogates, U+FFFE and U+FFFF). The docx writer copies them into the XML
// as they are, and Word then refuses the whole file; recognised text can carry them.
const XML_FORBIDDEN = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;

export function xmlSafeText(text) {
  return String(text ?? '').replace(XML_FORBIDDEN, '');
}

function paragraph({ AlignmentType, LineRuleType, Paragraph, TextRun }, text) {
  return new Paragraph({
    children: [new TextRun({ text: xmlSafeText(text), size: LAYOUT.size * 2 })],
    alignment: AlignmentType.LEFT,
    indent: { firstLine: mmToTwip(2 * LAYOUT.size * MM_PER_POINT) },
    spacing: { line: Math.round(240 * LAYOUT.lineSpacing), lineRule: LineRuleType.AUTO },
  });
}

export async function textLinesToDocx(lines) {
  const docx = await import('docx');
  const doc = new docx.Document({
    sections: [
      {
        properties: { page: { margin: { ...LAYOUT.margins } } },
        children: (lines || []).map((line) => paragraph(docx, line)),
      },
    ],
  });
  return docx.Packer.toBase64String(doc);
}
