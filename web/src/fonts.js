// Each font as the grid of its characters, with each character's width as a bar, its
// PROPORTIONAL width where it has one, and its RECODE arrows to the character that is sent in
// its place; and the raster: the scans as the pins they fire, the passes as the rows they print.
const SVG = 'http://www.w3.org/2000/svg';
const COLUMNS = 16;
const CELL = 34;
const TITLE = 22;

function svgElement(name, attributes, text) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// Where code `code` of font `font` is drawn, in a grid that starts at `top`.
function cellOf(font, code, top) {
  const index = code - font.first;
  return { x: (index % COLUMNS) * CELL, y: top + TITLE + Math.floor(index / COLUMNS) * CELL };
}

function rowsOf(font) {
  return font.first <= font.last ? Math.ceil((font.last - font.first + 1) / COLUMNS) : 0;
}

// The codes of a font that are sent as another code, or by another font.
function recodings(font, number) {
  const moves = [];
  if (!font.recode) return moves;
  for (let k = 0; k < font.recode.font.length; ++k) {
    const code = font.first + k;
    const targetFont = font.recode.font[k], targetCode = font.recode.code[k];
    if (targetFont !== number || targetCode !== code) moves.push({ code, targetFont, targetCode });
  }
  return moves;
}

export function drawFonts(container, data, glyphs) {
  container.replaceChildren();
  if (!data || data.fonts.length === 0) {
    container.textContent = 'No fonts.';
    return;
  }
  const tops = [];
  let height = 0;
  for (const font of data.fonts) {
    tops.push(height);
    height += TITLE + rowsOf(font) * CELL + 16;
  }
  const svg = svgElement('svg', { width: COLUMNS * CELL + 60, height, class: 'fonts-svg' });
  svg.append(svgElement('defs', {}));
  svg.firstChild.innerHTML = '<marker id="arrow" viewBox="0 0 6 6" refX="5" refY="3" ' +
    'markerWidth="6" markerHeight="6" orient="auto"><path d="M0,0 L6,3 L0,6 z" fill="#c0392b"/>' +
    '</marker>';
  const arrows = [];
  data.fonts.forEach((font, number) => {
    const top = tops[number];
    const name = `${number + 1}. ${font.name}${font.fileName ? ` = ${font.fileName}` : ''}` +
      `  FIRST ${font.first} LAST ${font.last} WIDTH ${font.width} SPACEWIDTH ${font.spaceWidth}` +
      (number === data.initialFont ? '  (INITIAL)' : '');
    svg.append(svgElement('text', { x: 0, y: top + 15, class: 'font-title' }, name));
    const widest = Math.max(1, font.width, ...(font.widths || []));
    for (let code = font.first; code <= font.last && font.first <= font.last; ++code) {
      const { x, y } = cellOf(font, code, top);
      const width = font.widths ? font.widths[code - font.first] : font.width;
      const group = svgElement('g', { class: 'glyph-cell' });
      group.append(svgElement('rect', { x, y, width: CELL - 2, height: CELL - 2,
        class: 'glyph-box' }));
      group.append(svgElement('text', { x: x + CELL / 2 - 1, y: y + 17, class: 'glyph' },
        glyphs[code]));
      group.append(svgElement('rect', { x: x + 2, y: y + CELL - 9,
        width: ((CELL - 6) * width) / widest, height: 4,
        class: font.widths ? 'width-bar proportional' : 'width-bar' }));
      group.append(svgElement('title', {}, `code ${code}: width ${width}` +
        (font.widths ? ' (PROPORTIONAL)' : '')));
      svg.append(group);
    }
    for (const move of recodings(font, number)) arrows.push({ from: font, number, ...move });
  });
  for (const arrow of arrows) {
    const source = cellOf(arrow.from, arrow.code, tops[arrow.number]);
    const font = data.fonts[arrow.targetFont];
    const label = `RECODE ${arrow.code}=${font ? font.name : `font ${arrow.targetFont + 1}`} ` +
      `${arrow.targetCode}`;
    const x1 = source.x + CELL / 2, y1 = source.y + CELL / 2;
    let d;
    if (font && arrow.targetCode >= font.first && arrow.targetCode <= font.last) {
      const target = cellOf(font, arrow.targetCode, tops[arrow.targetFont]);
      const x2 = target.x + CELL / 2, y2 = target.y + CELL / 2;
      const bend = COLUMNS * CELL + 40;
      d = `M${x1},${y1} C${bend},${y1} ${bend},${y2} ${x2 + 6},${y2}`;
    } else {
      // A code outside the target's range: the arrow points out of the grid.
      d = `M${x1},${y1} L${COLUMNS * CELL + 50},${y1}`;
    }
    const path = svgElement('path', { d, class: 'recode-arrow', 'marker-end': 'url(#arrow)' });
    path.append(svgElement('title', {}, label));
    svg.append(path);
  }
  container.append(svg);
}

export function drawRaster(container, data) {
  container.replaceChildren();
  if (!data) return;
  const scan = data.scan;
  const facts = document.createElement('p');
  facts.textContent = Object.entries(scan).map(([word, value]) => `${word}=${value}`).join(' ') +
    `   NPASS=${data.passCount} Q=${data.qualityLevels}`;
  container.append(facts);
  if (data.scans.length === 0 && data.passes.length === 0) return;
  const PIN = 10;
  const pins = Math.max(8, scan.HEIGHT, ...data.scans.map((s) => s.end + 1));
  const scanWidth = Math.max(...data.scans.map((s) => s.col + 1), 1) * PIN + 30;
  const svg = svgElement('svg', { width: Math.max(400, data.scans.length * scanWidth + 40),
    height: pins * PIN * 2 + 80 + data.passes.length * 24, class: 'raster-svg' });
  // Each scan: a column of the head's pins, those from START to END firing, placed at its
  // ROW and COL.
  data.scans.forEach((record, i) => {
    const left = 10 + i * scanWidth;
    svg.append(svgElement('text', { x: left, y: 14, class: 'raster-label' }, `S${i + 1}`));
    for (let pin = 0; pin < pins; ++pin) {
      const fires = pin >= record.start && pin <= record.end;
      svg.append(svgElement('circle', { cx: left + record.col * PIN + PIN / 2,
        cy: 24 + (record.row + pin) * PIN + PIN / 2, r: PIN / 2 - 1,
        class: fires ? 'pin fires' : 'pin' }));
    }
  });
  // Each pass: a row that prints its scan, moved down by VERT, at its quality.
  let top = 40 + pins * PIN * 2;
  data.passes.forEach((pass, i) => {
    svg.append(svgElement('text', { x: 10, y: top + 14, class: 'raster-label' },
      `P${i + 1}: SCAN ${pass.scan} VERT ${pass.vert} QUALITY ${pass.quality} WHEN ${pass.when}` +
      (pass.addScan ? ` ADDSCAN ${pass.addScan}` : '')));
    svg.append(svgElement('rect', { x: 300, y: top + 4, width: Math.max(2, pass.vert * 4),
      height: 12, class: `pass-bar quality-${pass.quality}` }));
    top += 24;
  });
  container.append(svg);
}
