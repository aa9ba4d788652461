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

// The pins a scan fires: a column of the head's HEIGHT pins at the scan's ROW and COL, those
// from START to END dark.
function drawScan(svg, record, pins, left, top, extra) {
  const PIN = 10;
  for (let pin = 0; pin < pins; ++pin) {
    const fires = pin >= record.start && pin <= record.end;
    svg.append(svgElement('circle', { cx: left + record.col * PIN + PIN / 2,
      cy: top + (record.row + pin) * PIN + PIN / 2, r: PIN / 2 - 1,
      class: fires ? `pin fires${extra ? ' added' : ''}` : 'pin' }));
  }
}

export function drawRaster(container, data) {
  container.replaceChildren();
  if (!data) return;
  const scan = data.scan;
  const facts = document.createElement('p');
  facts.textContent = Object.entries(scan).map(([word, value]) => `${word}=${value}`).join(' ') +
    `   NPASS=${data.passCount} Q=${data.qualityLevels}`;
  container.append(facts);
  if (data.scans.length === 0) return;
  const PIN = 10;
  const pins = Math.max(1, scan.HEIGHT, ...data.scans.map((s) => s.end + 1));
  const rowsOf = (s) => s.row + pins;
  const scanWidth = (Math.max(...data.scans.map((s) => s.col)) + 1) * PIN + 30;
  // The scans side by side; under them each pass as a column that prints its scan (and its
  // ADDSCAN), moved down by the VERT of the passes before it.
  const scanHeight = Math.max(...data.scans.map(rowsOf)) * PIN + 30;
  let down = 0;
  const placed = data.passes.map((pass) => {
    const at = down;
    down += pass.vert;
    return at;
  });
  const passHeight = (down + Math.max(...data.scans.map(rowsOf))) * PIN + 40;
  const svg = svgElement('svg', {
    width: Math.max(data.scans.length * scanWidth, data.passes.length * 90) + 40,
    height: scanHeight + (data.passes.length ? passHeight : 0), class: 'raster-svg' });
  data.scans.forEach((record, i) => {
    const left = 10 + i * scanWidth;
    svg.append(svgElement('text', { x: left, y: 14, class: 'raster-label' }, `S${i + 1}`));
    drawScan(svg, record, pins, left, 20, false);
  });
  data.passes.forEach((pass, i) => {
    const left = 10 + i * 90;
    const top = scanHeight + 20;
    svg.append(svgElement('text', { x: left, y: top - 4, class: 'raster-label' },
      `P${i + 1} Q${pass.quality} W${pass.when}`));
    const printed = [[pass.scan, false], [pass.addScan, true]];
    for (const [number, extra] of printed)
      if (number >= 1 && number <= data.scans.length)
        drawScan(svg, data.scans[number - 1], pins, left, top + placed[i] * PIN, extra);
    const title = svgElement('title', {}, `P${i + 1}: SCAN ${pass.scan} VERT ${pass.vert}` +
      ` QUALITY ${pass.quality} WHEN ${pass.when}` + (pass.addScan ? ` ADDSCAN ${pass.addScan}` : ''));
    svg.append(title);
  });
  container.append(svg);
}
