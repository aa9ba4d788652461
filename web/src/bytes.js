// The annotated byte view: sixteen bytes a row, each coloured by the element it belongs to and
// titled with that element and field. Only the rows in sight are made, so a driver of
// megabytes scrolls as one of a few hundred bytes does. Hovering a byte reports its element's
// description line to `onLine`; `highlightLine` marks every byte that line made.

const ROW_BYTES = 16;
const ROW_HEIGHT = 18;
const PALETTE = ['#fde2e4', '#e2ece9', '#dfe7fd', '#fff1c1', '#e8dff5', '#d8f3dc', '#ffe5d9',
  '#cddafd'];

// The index of the part holding `offset` in parts sorted by offset, or -1.
function partIndexAt(parts, offset) {
  let low = 0, high = parts.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const part = parts[middle];
    if (offset < part.offset) high = middle - 1;
    else if (offset >= part.offset + part.size) low = middle + 1;
    else return middle;
  }
  return -1;
}

function hex(value, digits) {
  return value.toString(16).toUpperCase().padStart(digits, '0');
}

export class ByteView {
  constructor(container, { onLine, glyphs }) {
    this.container = container;
    this.onLine = onLine;
    this.glyphs = glyphs;
    this.bytes = new Uint8Array(0);
    this.elements = [];
    this.fields = [];
    this.markedLine = 0;
    container.classList.add('bytes');
    this.info = document.createElement('div');
    this.info.className = 'byte-info';
    this.scroller = document.createElement('div');
    this.scroller.className = 'byte-scroller';
    this.spacer = document.createElement('div');
    this.rows = document.createElement('div');
    this.rows.className = 'byte-rows';
    this.spacer.append(this.rows);
    this.scroller.append(this.spacer);
    container.append(this.info, this.scroller);
    this.scroller.addEventListener('scroll', () => this.render());
    this.rows.addEventListener('mouseover', (event) => this.hover(event));
    this.rows.addEventListener('mouseleave', () => this.onLine(0));
  }

  show(bytes, layout) {
    this.bytes = bytes || new Uint8Array(0);
    this.elements = layout ? layout.elements : [];
    this.fields = layout ? layout.fields : [];
    this.spacer.style.height = `${Math.ceil(this.bytes.length / ROW_BYTES) * ROW_HEIGHT}px`;
    this.info.textContent = `${this.bytes.length} bytes, ${this.elements.length} elements`;
    this.render();
  }

  // What the byte at `offset` is: its element, and its field where it lies in one.
  describe(offset) {
    const element = this.elements[partIndexAt(this.elements, offset)];
    const field = this.fields[partIndexAt(this.fields, offset)];
    return { element, field };
  }

  highlightLine(line) {
    this.markedLine = line;
    this.render();
    if (!line) return;
    const first = this.elements.find((element) => element.line === line) ||
      this.fields.find((field) => field.line === line);
    if (!first) return;
    const top = Math.floor(first.offset / ROW_BYTES) * ROW_HEIGHT;
    const { scrollTop, clientHeight } = this.scroller;
    if (top < scrollTop || top > scrollTop + clientHeight - ROW_HEIGHT)
      this.scroller.scrollTop = Math.max(0, top - ROW_HEIGHT * 2);
  }

  hover(event) {
    const cell = event.target.closest('[data-offset]');
    if (!cell) return;
    const offset = Number(cell.dataset.offset);
    const { element, field } = this.describe(offset);
    const line = (field && field.line) || (element && element.line) || 0;
    this.info.textContent = `${hex(offset, 6)}: ${element ? element.what : '?'}` +
      (field ? ` / ${field.what}` : '') + (line ? ` (line ${line})` : '');
    // Every byte the hovered byte's line made is marked with it.
    if (line !== this.markedLine) {
      this.markedLine = line;
      this.render();
    }
    this.onLine(line);
  }

  render() {
    const rowCount = Math.ceil(this.bytes.length / ROW_BYTES);
    const first = Math.max(0, Math.floor(this.scroller.scrollTop / ROW_HEIGHT) - 5);
    const last = Math.min(rowCount, first + Math.ceil(this.scroller.clientHeight / ROW_HEIGHT) + 10);
    this.rows.style.top = `${first * ROW_HEIGHT}px`;
    const rows = [];
    for (let row = first; row < last; ++row) rows.push(this.renderRow(row));
    this.rows.replaceChildren(...rows);
  }

  renderRow(row) {
    const line = document.createElement('div');
    line.className = 'byte-row';
    const address = document.createElement('span');
    address.className = 'byte-address';
    address.textContent = hex(row * ROW_BYTES, 6);
    line.append(address);
    const characters = document.createElement('span');
    characters.className = 'byte-chars';
    for (let offset = row * ROW_BYTES; offset < Math.min(this.bytes.length, (row + 1) * ROW_BYTES);
      ++offset) {
      const index = partIndexAt(this.elements, offset);
      const element = this.elements[index];
      const field = this.fields[partIndexAt(this.fields, offset)];
      const cell = document.createElement('span');
      cell.className = 'byte';
      cell.dataset.offset = offset;
      cell.textContent = hex(this.bytes[offset], 2);
      cell.style.background = index < 0 ? '#fff' : PALETTE[index % PALETTE.length];
      if (element && offset === element.offset) cell.classList.add('element-start');
      if (field && offset === field.offset) cell.classList.add('field-start');
      const madeBy = (field && field.line) || (element && element.line);
      if (this.markedLine && madeBy === this.markedLine) cell.classList.add('marked');
      cell.title = (element ? element.what : '') + (field ? `\n${field.what}` : '');
      line.append(cell);
      const glyph = document.createElement('span');
      glyph.textContent = this.glyphs[this.bytes[offset]];
      characters.append(glyph);
    }
    line.append(characters);
    return line;
  }
}
